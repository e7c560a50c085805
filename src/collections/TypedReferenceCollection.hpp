#pragma once

#include <typeinfo>
#include <utility>

#include <kf0/Collections.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace kf::zero {

// The typed base of reference collections: element class T held in a
// container of counted handles.
template <class T, class Container>
class TypedReferenceCollection : public ReferenceCollection {
public:
    using ReferenceCollection::ReferenceCollection;

    meta::Type getCollectionType() const override { return meta::Type(T::metaClass()); }

    bool empty() const override { return elements.empty(); }

    // Announces `modifying` and releases every element; opens no operation
    // and tells no element.
    void basicClear() override {
        this->modifying();
        elements.clear();
    }

    // Replaces the content by a copy of the other collection's, proxies
    // included, without bookkeeping. The other collection must be of the same
    // concrete class; a copy into itself changes nothing, and a failure while
    // copying leaves the content as it was.
    void basicCopyValues(ReferenceCollection const& other) override {
        if (&other == this) {
            return;
        }
        if (typeid(other) != typeid(*this)) {
            reportException(kf0::messages::InvalidValue());
        }
        auto const& source = static_cast<TypedReferenceCollection const&>(other);
        Operation operation(*this);
        this->modifying();
        Container copy(source.elements);
        elements.swap(copy);
        operation.commit();
    }

protected:
    // Lookups declared const may store a proxy's resolution in its place.
    mutable Container elements;
};

}  // namespace kf::zero
