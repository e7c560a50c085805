#pragma once

#include <resource_core/BaseMsgID.hpp>

namespace kf::zero::detail {

// Raises a message id of the framework's own (keys that the framework
// reports about its own state). Never returns.
[[noreturn]] void raise(resource_core::BaseMsgID const& id);
[[noreturn]] void raise(char const* catalog, char const* key);

}  // namespace kf::zero::detail
