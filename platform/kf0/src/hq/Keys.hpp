#pragma once

#include <string>

#include <resource_core/BaseMsgID.hpp>

namespace kf::zero::hq::detail {

// A "kf0:messages" key with its arguments, as the host support raises it.
class Key : public resource_core::BaseMsgID {
public:
    Key(char const* key, std::string argument) : BaseMsgID("kf0:messages", key, 1) {
        setArgument(0, std::move(argument));
    }
    Key(char const* key, std::u16string first, std::u16string second) : BaseMsgID("kf0:messages", key, 2) {
        setArgument(0, std::move(first));
        setArgument(1, std::move(second));
    }
};

}  // namespace kf::zero::hq::detail
