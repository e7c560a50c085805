/*
 * Routes the global allocation operators through malloc and free, so that one chosen allocation
 * can be refused and live blocks counted. The new forms end in allocate, which first asks
 * failsNow, and the delete forms end in release. The countdown, the failure flag and the live
 * count are shared by all threads, so an allocation on any thread moves the countdown.
 */
#include "AllocationFailure.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport::allocation {

namespace {

// These atomics are initialized at compile time, so they are ready for allocations made while
// other globals are still being constructed.
std::atomic<std::size_t> g_countdown{0};  // 0: disarmed
std::atomic<bool> g_failed{false};
std::atomic<long> g_live{0};

// Called at the failed allocation: a place for a debugger's breakpoint.
[[gnu::noinline]] void failing() noexcept {
    // The empty asm statement counts as a side effect and keeps the compiler from dropping the
    // call.
    asm volatile("");
}

// Whether this allocation is the armed one.
bool failsNow() noexcept {
    std::size_t left = g_countdown.load(std::memory_order_relaxed);
    while (left != 0) {
        // Armed with 3, the count goes 3, 2, 1 and the step from 1 to 0 is the one that fails. A
        // failed exchange reloads left, so two threads cannot take the same step, and a count that
        // has reached 0 is not taken below it.
        if (g_countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            if (left == 1) {
                g_failed.store(true, std::memory_order_relaxed);
                failing();
                return true;
            }
            return false;
        }
    }
    return false;
}

void* allocate(std::size_t size, std::size_t alignment) noexcept {
    if (failsNow()) {
        return nullptr;
    }
    // operator new must answer a non-null pointer even for size 0, but malloc(0) may answer null,
    // which would look like a failure.
    if (size == 0) {
        size = 1;
    }
    void* memory = nullptr;
    // malloc already gives this alignment. Blocks from either branch can go to free, so release
    // needs no alignment.
    if (alignment <= alignof(std::max_align_t)) {
        memory = std::malloc(size);
    } else if (posix_memalign(&memory, alignment, size) != 0) {
        // posix_memalign need not leave the pointer null when it fails.
        memory = nullptr;
    }
    if (memory) {
        g_live.fetch_add(1, std::memory_order_relaxed);
    }
    return memory;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    void* memory = allocate(size, alignment);
    if (!memory) {
        throw std::bad_alloc();
    }
    return memory;
}

void release(void* memory) noexcept {
    // Deleting null is allowed and must not lower the count.
    if (memory) {
        g_live.fetch_sub(1, std::memory_order_relaxed);
        std::free(memory);
    }
}

}  // namespace

void failNth(std::size_t n) noexcept {
    // Clears a failure left from an earlier arming, so that disarm answers for this one. An n of 0
    // arms nothing.
    g_failed.store(false, std::memory_order_relaxed);
    g_countdown.store(n, std::memory_order_relaxed);
}

bool disarm() noexcept {
    g_countdown.store(0, std::memory_order_relaxed);
    // The exchange also clears the flag, so a second disarm answers false.
    return g_failed.exchange(false, std::memory_order_relaxed);
}

long live() noexcept {
    return g_live.load(std::memory_order_relaxed);
}

}  // namespace testsupport::allocation

namespace alloc = testsupport::allocation;

constexpr std::size_t plain = alignof(std::max_align_t);

void* operator new(std::size_t size) { return alloc::allocateOrThrow(size, plain); }
void* operator new[](std::size_t size) { return alloc::allocateOrThrow(size, plain); }
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return alloc::allocate(size, plain); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return alloc::allocate(size, plain); }
void* operator new(std::size_t size, std::align_val_t a) {
    return alloc::allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return alloc::allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, std::nothrow_t const&) noexcept {
    return alloc::allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, std::nothrow_t const&) noexcept {
    return alloc::allocate(size, static_cast<std::size_t>(a));
}

// Size and alignment are ignored in the forms below, because free needs neither.
void operator delete(void* p) noexcept { alloc::release(p); }
void operator delete[](void* p) noexcept { alloc::release(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { alloc::release(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { alloc::release(p); }
void operator delete(void* p, std::size_t) noexcept { alloc::release(p); }
void operator delete[](void* p, std::size_t) noexcept { alloc::release(p); }
void operator delete(void* p, std::align_val_t) noexcept { alloc::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { alloc::release(p); }
void operator delete(void* p, std::align_val_t, std::nothrow_t const&) noexcept { alloc::release(p); }
void operator delete[](void* p, std::align_val_t, std::nothrow_t const&) noexcept { alloc::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { alloc::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { alloc::release(p); }
