#pragma once

#include <cstdint>

namespace dashboard {

// One step of the 64-bit MurmurHash2 combination (boost::hash_combine's
// 64-bit form), written out so that hashes do not depend on a Boost version.
constexpr std::uint64_t hashCombine(std::uint64_t h, std::uint64_t k) noexcept {
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
    k *= m;
    k ^= k >> 47;
    k *= m;
    h ^= k;
    h *= m;
    h += 0xe6546b64;
    return h;
}

}  // namespace dashboard
