#pragma once

#include <string>
#include <string_view>

namespace resource_core {
class BaseMsgID;
}

namespace fl::i18n {

// UTF-8 <-> UTF-16 conversion; invalid sequences are replaced.
std::string ustring_to_utf8(std::u16string_view text);
std::u16string utf8_to_ustring(std::string_view text);

// The text of a message: "catalog:key" followed by its arguments in brackets.
std::u16string formatMessage(resource_core::BaseMsgID const& id);

}  // namespace fl::i18n
