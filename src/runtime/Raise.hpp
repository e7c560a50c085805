#pragma once

#include <exception>

#include <foundation/core/except.hpp>
#include <matrix/error.hpp>

namespace kf::zero {

// Throws the exception over a copy of the key. Never returns.
template <class Key>
[[noreturn]] void reportException(Key const& key) {
    throw foundation::core::except::Exception<Key, std::exception>(key);
}

}  // namespace kf::zero

// Hands the exception over the key to the host's error mechanism, and throws
// it should that return. Never returns normally.
template <class Key>
[[noreturn]] void vxErrMsgId(Key const& key) {
    using Raised = foundation::core::except::Exception<Key, std::exception>;
    Raised local(key);
    matrix::detail::do_legacy_vx_error(static_cast<foundation::core::except::IUserException const&>(local));
    throw Raised(local);
}
