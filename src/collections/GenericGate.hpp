#pragma once

#include <optional>

#include <kf0/Meta.hpp>

#include "runtime/MessageKeys.hpp"
#include "runtime/Raise.hpp"

namespace kf::zero::detail {

// Whether the element's class is T's class or derives from it.
template <class T>
bool conformsTo(ModelElement const& element) {
    meta::Type const wanted(T::metaClass());
    return element.getImpl()->getMetaClass()->conformsTo(wanted);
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

}  // namespace kf::zero::detail
