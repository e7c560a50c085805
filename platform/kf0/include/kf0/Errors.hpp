#pragma once

#include <cstddef>
#include <utility>

#include <resource_core/BaseMsgID.hpp>

namespace kf::zero::detail {

// Raises a message id of the framework's own (keys that the framework
// reports about its own state). Never returns.
[[noreturn]] void raise(resource_core::BaseMsgID const& id);
[[noreturn]] void raise(char const* catalog, char const* key);

// A catalog's key with text arguments (std::string or std::u16string each).
class TextMessage : public resource_core::BaseMsgID {
public:
    template <class... Texts>
    TextMessage(char const* catalog, char const* key, Texts... texts)
        : BaseMsgID(catalog, key, static_cast<std::uint32_t>(sizeof...(Texts))) {
        std::size_t slot = 0;
        (setArgument(slot++, std::move(texts)), ...);
    }
};

// Raises the key with its text arguments. Never returns.
template <class First, class... Rest>
[[noreturn]] void raise(char const* catalog, char const* key, First first, Rest... rest) {
    raise(TextMessage(catalog, key, std::move(first), std::move(rest)...));
}

}  // namespace kf::zero::detail
