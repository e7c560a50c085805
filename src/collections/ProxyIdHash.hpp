#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <kf0/ProxyId.hpp>

#include "runtime/Hash.hpp"

// The hash of a proxy id: the standard hash of the first text combined with
// the range hash of the second text's code units. The model part is left out.
template <>
struct std::hash<kf::zero::ProxyId> {
    std::size_t operator()(kf::zero::ProxyId const& id) const noexcept {
        std::uint64_t range = 0;
        for (char16_t unit : id.second) {
            range = dashboard::hashCombine(range, static_cast<std::uint64_t>(unit));
        }
        return dashboard::hashCombine(std::hash<std::u16string>{}(id.first), range);
    }
};
