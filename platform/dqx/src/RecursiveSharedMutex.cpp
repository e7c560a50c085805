/*
 * A reader-writer lock that the same thread may take repeatedly. The mutex m_state guards the
 * bookkeeping: m_owner and m_depth for the exclusive holder, m_readers for each thread's shared
 * count, m_waitingWriters for writers in line. Blocked threads wait on m_released.
 */
#include <dqx/RecursiveSharedMutex.hpp>

#include <system_error>

namespace dqx {

namespace {

[[noreturn]] void refuse(std::errc error, char const* what) {
    throw std::system_error(std::make_error_code(error), what);
}

}  // namespace

void RecursiveSharedMutex::lock() {
    std::thread::id const self = std::this_thread::get_id();
    std::unique_lock state(m_state);
    if (m_owner == self) {
        ++m_depth;
        return;
    }
    // The thread's own shared hold keeps m_readers from becoming empty, so waiting here would
    // never end.
    if (holdsShared(self)) {
        refuse(std::errc::resource_deadlock_would_occur, "exclusive lock while holding it shared");
    }
    ++m_waitingWriters;
    m_released.wait(state, [&] { return m_depth == 0 && m_readers.empty(); });
    --m_waitingWriters;
    m_owner = self;
    m_depth = 1;
}

bool RecursiveSharedMutex::try_lock() {
    std::thread::id const self = std::this_thread::get_id();
    std::lock_guard state(m_state);
    if (m_owner == self) {
        ++m_depth;
        return true;
    }
    // A caller that itself holds the lock shared gets false here, where lock throws.
    if (m_depth != 0 || !m_readers.empty()) {
        return false;
    }
    m_owner = self;
    m_depth = 1;
    return true;
}

void RecursiveSharedMutex::unlock() {
    std::lock_guard state(m_state);
    if (m_owner != std::this_thread::get_id()) {
        refuse(std::errc::operation_not_permitted, "exclusive unlock by a thread that does not hold it");
    }
    if (--m_depth == 0) {
        m_owner = std::thread::id();
        m_released.notify_all();
    }
}

void RecursiveSharedMutex::lock_shared() {
    std::thread::id const self = std::this_thread::get_id();
    std::unique_lock state(m_state);
    // New readers queue behind waiting writers. A thread already holding the lock passes, or it
    // would wait for a writer that waits for it.
    if (m_owner != self && !holdsShared(self)) {
        m_released.wait(state, [&] { return m_depth == 0 && m_waitingWriters == 0; });
    }
    // The exclusive owner may add shared holds and keep them after unlock, which turns its lock
    // into a shared one.
    ++m_readers[self];
}

bool RecursiveSharedMutex::try_lock_shared() {
    std::thread::id const self = std::this_thread::get_id();
    std::lock_guard state(m_state);
    if (m_owner != self && !holdsShared(self) && (m_depth != 0 || m_waitingWriters != 0)) {
        return false;
    }
    ++m_readers[self];
    return true;
}

void RecursiveSharedMutex::unlock_shared() {
    std::lock_guard state(m_state);
    auto it = m_readers.find(std::this_thread::get_id());
    if (it == m_readers.end()) {
        refuse(std::errc::operation_not_permitted, "shared unlock by a thread that does not hold it");
    }
    if (--it->second == 0) {
        m_readers.erase(it);
        // Only writers wait for readers to leave, so nobody is woken before the last one is gone.
        if (m_readers.empty()) {
            m_released.notify_all();
        }
    }
}

}  // namespace dqx
