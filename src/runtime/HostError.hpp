#pragma once

// Raising through the scripting host: for the host bindings only, so that
// the model's headers do not reach the host's.

#include <exception>

#include <foundation/core/except.hpp>
#include <matrix/error.hpp>

// Hands the exception over the key to the host's error mechanism, and throws
// it should that return. Never returns normally.
template <class Key>
[[noreturn]] void vxErrMsgId(Key const& key) {
    using Raised = foundation::core::except::Exception<Key, std::exception>;
    Raised local(key);
    matrix::detail::do_legacy_vx_error(static_cast<foundation::core::except::IUserException const&>(local));
    throw Raised(local);
}
