#pragma once

#include <cstdint>

namespace metric::data {

// Execution context of an algorithm; 0 names no literal.
enum class Context : std::int32_t { None = 1, Load = 2 };

}  // namespace metric::data
