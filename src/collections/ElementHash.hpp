#pragma once

#include <cstddef>

#include <kf0/Element.hpp>
#include <kf0/Hash.hpp>

namespace kf::zero {

// Hash of an element handle: 0 for a null handle, else the framework's hash
// of the element's UUID. Not declared noexcept, so that hash containers keep
// each node's hash beside it and never read an element again to place it.
struct ElementHash {
    std::size_t operator()(ModelElement const& element) const {
        return element.getImpl() ? services::hashers::KF0Hasher<boost::uuids::uuid>{}(element.getImpl()->getUuid()) : 0;
    }
};

// Two handles are equal when they hold the same implementation.
struct ElementEqual {
    bool operator()(ModelElement const& a, ModelElement const& b) const noexcept { return a.getImpl() == b.getImpl(); }
};

}  // namespace kf::zero
