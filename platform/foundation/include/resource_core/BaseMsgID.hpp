#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace resource_core {

// A message id: catalog, key and an ordered list of arguments.
class BaseMsgID {
public:
    // Alternatives in slot order: integer, byte string, UTF-16 string.
    using Argument = std::variant<long, std::string, std::u16string>;

    // Creates argCount argument slots, each holding the integer 0.
    BaseMsgID(std::string_view catalog, std::string_view key, std::uint32_t argCount);

    BaseMsgID(BaseMsgID const&) = default;
    BaseMsgID(BaseMsgID&&) noexcept = default;
    BaseMsgID& operator=(BaseMsgID const&) = default;
    BaseMsgID& operator=(BaseMsgID&&) noexcept = default;
    ~BaseMsgID() = default;

    std::string const& getCatalog() const noexcept { return catalog; }
    std::string const& getKey() const noexcept { return key; }
    std::vector<Argument> const& getArguments() const noexcept { return arguments; }

protected:
    void setArgument(std::size_t slot, std::string value) { arguments.at(slot) = std::move(value); }
    void setArgument(std::size_t slot, std::u16string value) { arguments.at(slot) = std::move(value); }

private:
    std::vector<Argument> arguments;
    std::string catalog;
    std::string key;
};


}  // namespace resource_core
