/*
 * Wraps a message ID in the foundation exception and throws it.
 */
#include <kf0/Errors.hpp>

#include <foundation/core/except.hpp>

namespace kf::zero::detail {

void raise(resource_core::BaseMsgID const& id) {
    throw foundation::core::except::Exception<resource_core::BaseMsgID, std::exception>(id);
}

}  // namespace kf::zero::detail
