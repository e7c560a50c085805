/*
 * Counts the nested call scopes of each thread and, while one is open, turns a reported library
 * exception into a host::Error with the same identifier and message.
 */
#include <host/Error.hpp>
#include <matrix/error.hpp>

#include <foundation/core/except.hpp>

namespace host {

namespace {
thread_local int callDepth = 0;
}

Error::Error(std::string identifier, std::string const& message)
    : std::runtime_error(message), m_identifier(std::move(identifier)) {}

CallScope::CallScope() noexcept {
    ++callDepth;
}

CallScope::~CallScope() {
    --callDepth;
}

bool CallScope::active() noexcept {
    return callDepth > 0;
}

}  // namespace host

namespace matrix::detail {

void do_legacy_vx_error(foundation::core::except::IUserException const& error) {
    // Without an open scope on this thread, the function returns normally.
    if (host::CallScope::active()) {
        throw host::Error(error.GetID(), error.what());
    }
}

}  // namespace matrix::detail
