#pragma once

// The payload functions of the values that the framework makes itself.

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include <boost/uuid/uuid.hpp>

#include <kf0/Element.hpp>
#include <kf0/Value.hpp>
#include <kf0/Hash.hpp>

namespace kf::zero::payload {

template <class T>
void destroy(void* payload) {
    delete static_cast<T*>(payload);
}

template <class T>
void* clone(void const* payload) {
    return payload ? new T(*static_cast<T const*>(payload)) : nullptr;
}

template <class T>
bool equal(void const* a, void const* b) {
    return a && b ? *static_cast<T const*>(a) == *static_cast<T const*>(b) : a == b;
}

// The hashes that the framework's values of these types answer.
template <class T>
unsigned long hash(void const* payload) {
    T const& datum = *static_cast<T const*>(payload);
    if constexpr (std::is_integral_v<T>) {
        return static_cast<unsigned long>(datum);
    } else if constexpr (std::is_same_v<T, boost::uuids::uuid>) {
        return services::hashers::KF0Hasher<boost::uuids::uuid>{}(datum);
    } else {
        return std::hash<T>{}(datum);
    }
}

// A value of the type and kind holding the datum, without a hasher.
template <class T>
Value holding(meta::Type const& type, std::int32_t kind, T datum) {
    Value value{ValueMeta(type, kind)};
    value.payload = new T(std::move(datum));
    value.deleter = &destroy<T>;
    value.cloner = &clone<T>;
    value.comparator = &equal<T>;
    return value;
}

// A single value of the type holding the datum, with its hash.
template <class T>
Value single(meta::Type const& type, T datum) {
    Value value = holding(type, ValueMeta::Single, std::move(datum));
    value.hasher = &hash<T>;
    return value;
}

// A single element value typed by the element's class: equal by identity,
// hashed by the UUID.
inline Value element(ModelElement const& element) {
    Value value = holding(meta::Type(element.getImpl()->getMetaClass()), ValueMeta::Single, element);
    value.comparator = [](void const* a, void const* b) {
        return a && b ? static_cast<ModelElement const*>(a)->getImpl() == static_cast<ModelElement const*>(b)->getImpl()
                      : a == b;
    };
    value.hasher = [](void const* payload) -> unsigned long {
        ModelElement const& held = *static_cast<ModelElement const*>(payload);
        return held.getImpl() ? services::hashers::KF0Hasher<boost::uuids::uuid>{}(held.getImpl()->getUuid()) : 0;
    };
    return value;
}

}  // namespace kf::zero::payload
