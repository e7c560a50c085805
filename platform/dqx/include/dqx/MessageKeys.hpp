#pragma once

#include <resource_core/KeyTable.hpp>

// The keys of the service framework's catalog "dqx:project_except", each
// with the number of its arguments; each has its text in every shipped
// locale.
#define DQX_MESSAGE_KEYS(_)                                          \
    _(project_except, "dqx:project_except", InvalidServiceCall, 1)   \
    _(project_except, "dqx:project_except", NoSuchServiceConnector, 1)

namespace dqx::keys {

DQX_MESSAGE_KEYS(RESOURCE_CORE_KEY_CONSTANT)

// Every key of the service framework's catalogs, in the table's order.
inline constexpr resource_core::CatalogKeyEntry all[] = {DQX_MESSAGE_KEYS(RESOURCE_CORE_KEY_ENTRY)};

}  // namespace dqx::keys

#undef DQX_MESSAGE_KEYS
