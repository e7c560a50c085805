#pragma once

#include <optional>

#include <kf0/Meta.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace kf::zero::detail {

// Whether the element's class is T's class or derives from it.
template <class T>
bool conformsTo(ModelElement const& element) {
    return element.getImpl()->getMetaClass()->conformsTo(T::metaClass());
}

// The gates of the reflective entry points: an empty or dead element is
// turned away quietly; one whose class does not conform to T raises
// CannotAddIncompatibleTypes (the element's class, then T's) when `raise`,
// else is turned away. What passes comes back as a T handle.
template <class T>
std::optional<T> admit(ModelElement const& element, bool raise) {
    if (!element) {
        return std::nullopt;
    }
    if (!conformsTo<T>(element)) {
        if (raise) {
            reportException(kf0::messages::CannotAddIncompatibleTypes(
                element.getImpl()->getMetaClass()->getQualifiedName(), T::metaClass()->getQualifiedName()));
        }
        return std::nullopt;
    }
    return T(static_cast<typename T::Impl*>(element.getImpl()));
}

// The reflective removal from a collection with a proxy table: a proxy
// leaves the table by its id, a loaded element leaves the collection with
// its bookkeeping when `find` finds it there.
template <class T, class Collection, class Find>
void removeAdmitted(Collection& collection, ModelElement const& element, Find find) {
    auto typed = admit<T>(element, true);
    if (!typed) {
        return;
    }
    if (typed->getImpl()->isProxy()) {
        collection.removeProxy(*typed);
    } else if (auto found = find(*typed); found != collection.end()) {
        collection.erase(found);
    }
}

// Detaches and removes every element, then empties the proxy table.
template <class Collection>
void clearWithProxies(Collection& collection) {
    collection.erase(collection.begin(), collection.end());
    if (collection.proxies) {
        collection.proxies->clear();
    }
}

}  // namespace kf::zero::detail
