#pragma once

#include <exception>

#include <foundation/core/except.hpp>

namespace kf::zero {

// Throws the exception over a copy of the key. Never returns.
template <class Key>
[[noreturn]] void reportException(Key const& key) {
    throw foundation::core::except::Exception<Key, std::exception>(key);
}

}  // namespace kf::zero
