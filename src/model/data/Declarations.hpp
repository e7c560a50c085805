#pragma once

#include <cstdint>

// The enumerations and data types of metric.data as generic code names them,
// without their literals or members (each is defined in its own header).
namespace metric::data {

enum class Context : std::int32_t;
enum class ValueType : std::int32_t;
class ResultStatus;

}  // namespace metric::data
