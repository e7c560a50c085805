/*
 * Finds the elements of a model by class. Search classes, each with a match mode, are collected in
 * a query's state, and the native query walks the model's elements once and returns those that fit
 * at least one of them. A data source hands out such queries already bound to its store and counts
 * them.
 */
#include <kf0/Query.hpp>

namespace kf::zero {

namespace query {

namespace {

bool matches(meta::Class const& elementClass, SearchClass const& searched) {
    if (searched.mode == EXACT_CLASS) {
        return elementClass.getImpl() == searched.cls.getImpl();
    }
    // An empty class handle conforms to nothing and is not dereferenced. The exact mode above only
    // compares pointers, so it needs no such check.
    return elementClass.getImpl() && elementClass->conformsTo(searched.cls);
}

class NativeQuery : public ReflectiveQuery {
public:
    void setModel(Model const& model) override { m_model = model; }

    std::vector<ModelElement> execute(std::vector<SearchClass const*> const& classes) override {
        std::vector<ModelElement> result;
        if (!m_model) {
            return result;
        }
        for (ModelElement& element : m_model.getImpl()->getElements()) {
            ModelElement::Impl* impl = element.getImpl();
            if (impl->isProxy()) {
                continue;
            }
            meta::Class const& cls = impl->getMetaClass();
            for (SearchClass const* searched : classes) {
                if (searched && matches(cls, *searched)) {
                    // The element is moved out here, so the loop has to stop. This also keeps an
                    // element that fits both a class and its superclass from being returned twice.
                    result.push_back(std::move(element));
                    break;
                }
            }
        }
        return result;
    }

private:
    Model m_model;
};

}  // namespace

ReflectiveQuery::~ReflectiveQuery() = default;

std::unique_ptr<ReflectiveQuery> createNativeQuery() {
    return std::make_unique<NativeQuery>();
}

SearchClass const* AbstractQuery::State::addSearchClass(meta::Class const& cls, SearchClassMatchMode mode) {
    // Each search class has its own allocation, so the pointer handed out stays valid when the
    // vector grows.
    m_searchClasses.push_back(std::make_unique<SearchClass>(SearchClass{cls, mode}));
    return m_searchClasses.back().get();
}

AbstractQuery::AbstractQuery(Model const& model) : m_state(std::make_unique<State>()) {
    m_state->setModel(model);
}

AbstractQuery::~AbstractQuery() = default;

InstanceAttachment::InstanceAttachment(ModelElement::Constrainables const& owner) noexcept : m_query(owner.query) {}

}  // namespace query

ModelElement::Constrainables::Constrainables(query::AbstractQuery& query_, meta::Class const& cls,
                                             query::SearchClassMatchMode mode)
    : query(&query_), searchClass(query_.getState().addSearchClass(cls, mode)) {}

DataSource::~DataSource() = default;

std::unique_ptr<query::ReflectiveQuery> ModelDataSource::createQuery() {
    auto result = query::createNativeQuery();
    result->setModel(m_store);
    ++m_queries;
    return result;
}

}  // namespace kf::zero
