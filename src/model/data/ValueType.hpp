#pragma once

#include <cstdint>

namespace metric::data {

// Kind of a metric value; 0 names no literal.
enum class ValueType : std::int32_t {
    Double = 1,
    DoubleVector = 2,
    Uint64 = 3,
    Uint64Vector = 4,
    Fraction = 5,
    String = 6,
    Distribution = 7
};

}  // namespace metric::data
