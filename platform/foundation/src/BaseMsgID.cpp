/*
 * Creates a message id's argument slots up front, since setArgument only replaces existing ones.
 */
#include <resource_core/BaseMsgID.hpp>

namespace resource_core {

BaseMsgID::BaseMsgID(std::string_view catalog_, std::string_view key_, std::uint32_t argCount)
    : arguments(argCount, Argument(std::in_place_index<0>, 0L)), catalog(catalog_), key(key_) {}

}  // namespace resource_core
