#pragma once

#include <cstdint>
#include <cstring>

#include <boost/uuid/uuid.hpp>

namespace kf::zero::services::hashers {

template <class T, class = void>
struct KF0Hasher;

// Hash of an element identity: the two 64-bit halves of the UUID, mixed.
template <>
struct KF0Hasher<boost::uuids::uuid, void> {
    std::size_t operator()(boost::uuids::uuid const& id) const noexcept {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, id.data, 8);
        std::memcpy(&b, id.data + 8, 8);
        std::uint64_t h = a ^ (b * 0x9e3779b97f4a7c15ULL);
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }
};

}  // namespace kf::zero::services::hashers
