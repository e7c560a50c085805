#pragma once

// Fails one allocation on purpose. A test binary that links
// AllocationFailure.cpp replaces the global operator new and delete (every
// form) by counting ones over malloc and free; armed, the Nth allocation
// counted from the arming fails as memory that has run out does: the
// throwing forms raise std::bad_alloc, the nothrow forms answer null. Only
// that one fails; the allocations after it succeed, so that recovery may
// allocate.

#include <cstddef>

namespace testsupport::allocation {

// Fails the nth allocation (1-based) from now on.
void failNth(std::size_t n) noexcept;
// Disarms; answers whether the armed allocation was failed.
bool disarm() noexcept;
// Allocations made through operator new and not yet freed.
long live() noexcept;

// Fails the nth allocation while it lives, and disarms at its end.
class FailNth {
public:
    explicit FailNth(std::size_t n) noexcept { failNth(n); }
    FailNth(FailNth const&) = delete;
    FailNth& operator=(FailNth const&) = delete;
    ~FailNth() { disarm(); }

    // Disarms; whether the armed allocation was failed.
    bool failed() noexcept { return disarm(); }
};

}  // namespace testsupport::allocation
