#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <kf0/Meta.hpp>

namespace kf::zero {

namespace query {

// How a query chooses its engine: 0 the in-memory engine, 1 the model's data
// source when it has one, any other value the data source only.
enum QueryMode : std::int32_t { NATIVE = 0, PREFER_DATA_SOURCE = 1, DATA_SOURCE = 2 };

// 0 matches the class itself only, 1 the class and its subclasses.
enum SearchClassMatchMode : std::int32_t { EXACT_CLASS = 0, CLASS_AND_SUBCLASSES = 1 };

// One class that a query searches for.
struct SearchClass {
    meta::Class cls;
    SearchClassMatchMode mode;
};

// A query object of an engine.
class ReflectiveQuery {
public:
    virtual ~ReflectiveQuery();
    virtual void setModel(Model const& model) = 0;
    // The live, loaded elements of the searched classes, in creation order.
    virtual std::vector<ModelElement> execute(std::vector<SearchClass const*> const& classes) = 0;
};

// A new in-memory query; it searches the model bound with setModel.
std::unique_ptr<ReflectiveQuery> createNativeQuery();

// Base of typed queries; holds the query's framework state.
class AbstractQuery {
public:
    class State {
    public:
        Model getModel() const { return m_model; }
        void setModel(Model const& model) { m_model = model; }

        // Told of each query object made for the query; not owned.
        void setReflectiveQuery(ReflectiveQuery* query) noexcept { m_reflective = query; }
        ReflectiveQuery* getReflectiveQuery() const noexcept { return m_reflective; }

        // Records a search class for the life of the query.
        SearchClass const* addSearchClass(meta::Class const& cls, SearchClassMatchMode mode);

    private:
        Model m_model;
        ReflectiveQuery* m_reflective = nullptr;
        std::vector<std::unique_ptr<SearchClass>> m_searchClasses;
    };

    explicit AbstractQuery(Model const& model);
    AbstractQuery(AbstractQuery const&) = delete;
    AbstractQuery& operator=(AbstractQuery const&) = delete;
    virtual ~AbstractQuery();

    State& getState() const noexcept { return *m_state; }

private:
    std::unique_ptr<State> m_state;
};

// Binds a query term to the query of the term set that holds it.
class InstanceAttachment {
public:
    explicit InstanceAttachment(ModelElement::Constrainables const& owner) noexcept;
    AbstractQuery* getQuery() const noexcept { return m_query; }

private:
    AbstractQuery* m_query;
};

// Binds a query term to class X as a whole.
template <class X>
struct MetaclassAttachment {};

}  // namespace query

// Base of the term sets of element classes.
class ModelElement::Constrainables {
public:
    Constrainables(query::AbstractQuery& query, meta::Class const& cls, query::SearchClassMatchMode mode);

    query::AbstractQuery* query;
    query::SearchClass const* searchClass;
};

// A source of stored elements that can answer queries.
class DataSource {
public:
    virtual ~DataSource();
    // A new query object, ready to run without a model bound to it.
    virtual std::unique_ptr<query::ReflectiveQuery> createQuery() = 0;
};

// A data source whose store is another model.
class ModelDataSource : public DataSource {
public:
    explicit ModelDataSource(Model store) : m_store(std::move(store)) {}
    std::unique_ptr<query::ReflectiveQuery> createQuery() override;

    // How many query objects this source has made.
    int getQueryCount() const noexcept { return m_queries; }

private:
    Model m_store;
    int m_queries = 0;
};

}  // namespace kf::zero
