#pragma once

#include <memory>

#include <vx/vx.hpp>

namespace matrix {

struct ArrayDeleter {
    void operator()(vxArray* array) const noexcept { vxDestroyArray(array); }
};

// An owned host array.
using unique_array = std::unique_ptr<vxArray, ArrayDeleter>;

// Takes ownership of a host array.
inline unique_array from_vestra(vxArray* array) noexcept {
    return unique_array(array);
}

}  // namespace matrix
