#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace dqx {

// A reader/writer lock that a thread may take again while it holds it: the
// exclusive holder may lock again and may also lock shared, a shared holder
// may lock shared again. A waiting writer keeps new readers out, but never a
// thread that already holds the lock. Locking exclusively while holding it
// only shared would never return and raises std::system_error
// (resource_deadlock_would_occur); releasing what the thread does not hold
// raises std::system_error (operation_not_permitted).
class RecursiveSharedMutex {
public:
    RecursiveSharedMutex() = default;
    RecursiveSharedMutex(RecursiveSharedMutex const&) = delete;
    RecursiveSharedMutex& operator=(RecursiveSharedMutex const&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    void lock_shared();
    bool try_lock_shared();
    void unlock_shared();

private:
    bool holdsShared(std::thread::id self) const { return m_readers.contains(self); }

    std::mutex m_state;
    std::condition_variable m_released;
    std::thread::id m_owner;  // the exclusive holder, or no thread
    std::size_t m_depth = 0;  // exclusive locks of the owner
    std::size_t m_waitingWriters = 0;
    std::unordered_map<std::thread::id, std::size_t> m_readers;  // shared locks per thread
};

}  // namespace dqx
