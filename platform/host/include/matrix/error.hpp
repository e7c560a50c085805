#pragma once

namespace foundation::core::except {
class IUserException;
}

namespace matrix::detail {

// Raises the host's error for an exception. Inside a host call (see
// host::CallScope) it throws host::Error; outside one there is no host to
// report to and it returns.
void do_legacy_vx_error(foundation::core::except::IUserException const& error);

}  // namespace matrix::detail
