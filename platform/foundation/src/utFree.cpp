/*
 * Hands storage to the C library's free, so memory from new does not belong here.
 */
#include <ut/utFree.hpp>

#include <cstdlib>

void utFree(void* storage) noexcept {
    std::free(storage);
}
