#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <kf0/Query.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace kf::zero::query {

template <class... Ts>
class Query;

// A query over the elements of class T in one model, run for a single result.
template <class T>
class Query<T> : public AbstractQuery {
public:
    explicit Query(Model const& model)
        : AbstractQuery(model),
          constrainables(std::pair<AbstractQuery&, SearchClassMatchMode const>(*this, CLASS_AND_SUBCLASSES)),
          mode(PREFER_DATA_SOURCE) {}

    ~Query() override = default;

    // A new query object for the mode. A usable model passed in is bound to
    // the query from then on; otherwise the bound model is used.
    std::unique_ptr<ReflectiveQuery> createReflectiveQuery(QueryMode queryMode, Model const& model) const {
        State& state = getState();
        if (model) {
            state.setModel(model);
        } else if (!state.getModel()) {
            reportException(kf0::query::NoModel());
        }
        DataSource* source = state.getModel().getImpl()->getDataSource();
        std::unique_ptr<ReflectiveQuery> result;
        if (queryMode == NATIVE || (queryMode == PREFER_DATA_SOURCE && source == nullptr)) {
            result = createNativeQuery();
            result->setModel(state.getModel());
        } else if (source != nullptr) {
            result = source->createQuery();
        } else {
            reportException(kf0::query::NoDataSourceForQuery());
        }
        state.setReflectiveQuery(result.get());
        return result;
    }

    // The first element of class T that the engine answers, or an empty handle.
    T singleResult(Model const& model) const {
        std::unique_ptr<ReflectiveQuery> reflective = createReflectiveQuery(mode, model);
        // The state only borrows the object; it must not outlive it.
        struct Forget {
            State& state;
            ~Forget() { state.setReflectiveQuery(nullptr); }
        } forget{getState()};
        std::vector<SearchClass const*> searched{constrainables.searchClass};
        std::vector<ModelElement> found = reflective->execute(searched);
        if (found.empty()) {
            return T();
        }
        return T(static_cast<typename T::Impl*>(found.front().getImpl()));
    }

    typename T::Constrainables constrainables;
    QueryMode mode;
};

}  // namespace kf::zero::query
