#pragma once

// The definition of a model class's registry entry; a class's own
// translation unit includes it and instantiates the entry once:
//
//     template dashboard::meta::ClassBinding dashboard::meta::classBinding<X>();

#include <type_traits>

#include "collections/Factories.hpp"
#include "meta/Bindings.hpp"
#include "meta/MetaPackageDashboard_datamodel.hpp"

namespace dashboard::meta {

// The collection factory of T and, for a concrete class, its builder factory.
template <class T>
ClassBinding classBinding() {
    constexpr int member = schema::numberOf<T::classMember>;
    if constexpr (std::is_abstract_v<typename T::Impl>) {
        return {member, &kf::zero::meta::createCollection<T>, nullptr};
    } else {
        return {member, &kf::zero::meta::createCollection<T>, &MetaPackageDashboard_datamodel::createBuilder<T>};
    }
}

}  // namespace dashboard::meta
