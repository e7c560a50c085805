#pragma once

#include "collections/ElementSequence.hpp"
#include "collections/PrimitiveCollections.hpp"
#include "collections/UnorderedElementSet.hpp"
#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace kf::zero::meta {

namespace detail {

inline void requireProperty(Property const& property) {
    if (!property) {
        reportException(kf0::messages::InvalidValue());
    }
}

}  // namespace detail

// A new, empty collection of elements of class T for the property: a
// sequence when the property is ordered (unique as the property is), else an
// unordered set. Neither has an opposite. The caller owns the result.
template <class T>
AbstractOwnedCollection* createCollection(ModelElement const& owner, Property const& property) {
    detail::requireProperty(property);
    if (property->getIsOrdered()) {
        return new ElementSequence<T>(owner.getImpl(), property->getIsUnique(), property.getImpl(), nullptr);
    }
    return new UnorderedElementSet<T>(owner.getImpl(), property);
}

// A new, empty collection of values of type E for the property: a primitive
// sequence when the property is ordered, else a primitive set.
template <class E>
AbstractOwnedCollection* createPrimitiveCollection(ModelElement const& owner, Property const& property) {
    detail::requireProperty(property);
    if (property->getIsOrdered()) {
        return new PrimitiveSequence<E>(owner.getImpl(), property.getImpl());
    }
    return new PrimitiveSet<E>(owner.getImpl(), property);
}

}  // namespace kf::zero::meta
