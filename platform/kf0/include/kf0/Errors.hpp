#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include <resource_core/BaseMsgID.hpp>
#include <resource_core/KeyTable.hpp>

namespace kf::zero::detail {

// Raises a message id of the framework's own (keys that the framework
// reports about its own state). Never returns.
[[noreturn]] void raise(resource_core::BaseMsgID const& id);

// A catalog's key (a constant of a key table) with its text arguments
// (std::string or std::u16string each).
class TextMessage : public resource_core::BaseMsgID {
public:
    template <std::uint32_t N, class... Texts>
        requires(sizeof...(Texts) == N)
    explicit TextMessage(resource_core::CatalogKey<N> const& key, Texts... texts) : BaseMsgID(key.catalog, key.key, N) {
        std::size_t slot = 0;
        (setArgument(slot++, std::move(texts)), ...);
    }
};

// Raises the key with its text arguments. Never returns.
template <std::uint32_t N, class... Texts>
    requires(sizeof...(Texts) == N)
[[noreturn]] void raise(resource_core::CatalogKey<N> const& key, Texts... texts) {
    raise(TextMessage(key, std::move(texts)...));
}

}  // namespace kf::zero::detail
