/*
 * Checks a mutex that a thread may take again, both exclusively and shared, by looking at it from
 * other threads. What a thread may take depends on what it already holds, so a try on the test's
 * own thread cannot show what others see; the probe helpers try the lock on a new thread, give
 * back at once what they got and join before they answer. The tests start with nesting and release
 * order, go on to refused calls and lock wrappers, and end with a waiting writer and a mixed load.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <boost/thread/lock_types.hpp>

#include <dqx/RecursiveSharedMutex.hpp>

namespace {

// Runs the probe on another thread and answers its result.
bool fromOtherThread(std::function<bool()> const& probe) {
    bool result = false;
    // The join makes the write to result visible here and keeps the captured references valid. An
    // exception leaving the probe would end the process, as it would leave a thread's function.
    std::thread([&] { result = probe(); }).join();
    return result;
}

// The lock is free for another thread: it can take it exclusively.
bool freeForOthers(dqx::RecursiveSharedMutex& mutex) {
    return fromOtherThread([&] {
        bool const taken = mutex.try_lock();
        if (taken) {
            mutex.unlock();
        }
        return taken;
    });
}

// Another thread can take the lock shared.
bool sharedForOthers(dqx::RecursiveSharedMutex& mutex) {
    return fromOtherThread([&] {
        bool const taken = mutex.try_lock_shared();
        if (taken) {
            mutex.unlock_shared();
        }
        return taken;
    });
}

// Passes only when the action raises a std::system_error whose code equals the expected one in
// number and in category. Any other exception goes on to the caller.
void expectRefused(std::function<void()> const& action, std::errc expected) {
    try {
        action();
        ADD_FAILURE() << "not refused";
    } catch (std::system_error const& e) {
        EXPECT_EQ(e.code(), std::make_error_code(expected));
    }
}

TEST(RecursiveSharedMutex, ExclusiveHolderMayLockAgainAndShared) {
    dqx::RecursiveSharedMutex mutex;
    mutex.lock();
    EXPECT_TRUE(mutex.try_lock());
    mutex.lock_shared();
    EXPECT_TRUE(mutex.try_lock_shared());
    // The holder's own shared holds do not open the lock to other readers while it is also held
    // exclusively.
    EXPECT_FALSE(sharedForOthers(mutex));
    mutex.unlock_shared();
    mutex.unlock_shared();
    mutex.unlock();
    // Two exclusive holds were taken and one released, so the lock must still be closed to others.
    EXPECT_FALSE(freeForOthers(mutex));
    mutex.unlock();
    EXPECT_TRUE(freeForOthers(mutex));
}

TEST(RecursiveSharedMutex, ReleasingTheExclusiveLockFirstLeavesTheSharedOne) {
    dqx::RecursiveSharedMutex mutex;
    mutex.lock();
    mutex.lock_shared();
    // Dropping the exclusive hold first turns the thread into a plain reader: others may now read
    // but not write.
    mutex.unlock();
    EXPECT_TRUE(sharedForOthers(mutex));
    EXPECT_FALSE(freeForOthers(mutex));
    mutex.unlock_shared();
    EXPECT_TRUE(freeForOthers(mutex));
}

TEST(RecursiveSharedMutex, SharedHoldersShareAndKeepWritersOut) {
    dqx::RecursiveSharedMutex mutex;
    mutex.lock_shared();
    mutex.lock_shared();
    EXPECT_TRUE(sharedForOthers(mutex));
    EXPECT_FALSE(freeForOthers(mutex));
    mutex.unlock_shared();
    EXPECT_FALSE(freeForOthers(mutex));
    mutex.unlock_shared();
    EXPECT_TRUE(freeForOthers(mutex));
}

TEST(RecursiveSharedMutex, ExclusiveLockWhileHoldingItSharedIsRefused) {
    dqx::RecursiveSharedMutex mutex;
    mutex.lock_shared();
    // Waiting here would never end, because the thread would wait for its own shared hold. So
    // lock() raises, while try_lock() below just answers false.
    expectRefused([&] { mutex.lock(); }, std::errc::resource_deadlock_would_occur);
    EXPECT_FALSE(mutex.try_lock());
    // One release is enough to free the lock, which shows that the two refused attempts left no
    // hold behind.
    mutex.unlock_shared();
    EXPECT_TRUE(freeForOthers(mutex));
}

TEST(RecursiveSharedMutex, ReleasingWhatTheThreadDoesNotHoldIsRefused) {
    dqx::RecursiveSharedMutex mutex;
    expectRefused([&] { mutex.unlock(); }, std::errc::operation_not_permitted);
    expectRefused([&] { mutex.unlock_shared(); }, std::errc::operation_not_permitted);
    mutex.lock();
    EXPECT_TRUE(fromOtherThread([&] {
        // The lock is held, but by the test's thread, so a release from this one is refused.
        expectRefused([&] { mutex.unlock(); }, std::errc::operation_not_permitted);
        return true;
    }));
    // An exclusive hold does not count as a shared one.
    expectRefused([&] { mutex.unlock_shared(); }, std::errc::operation_not_permitted);
    mutex.unlock();
    EXPECT_TRUE(freeForOthers(mutex));
}

TEST(RecursiveSharedMutex, WorksWithTheStandardAndBoostLocks) {
    dqx::RecursiveSharedMutex mutex;
    {
        boost::unique_lock exclusive(mutex);
        boost::shared_lock shared(mutex);
        std::shared_lock alsoShared(mutex);
        // Three wrappers hold the lock here. They are destroyed in reverse order, so the shared
        // holds go before the exclusive one.
        EXPECT_FALSE(sharedForOthers(mutex));
    }
    {
        boost::shared_lock shared(mutex);
        EXPECT_TRUE(sharedForOthers(mutex));
        EXPECT_FALSE(freeForOthers(mutex));
    }
    EXPECT_TRUE(freeForOthers(mutex));
}

TEST(RecursiveSharedMutex, WaitingWriterKeepsNewReadersOutButLetsHoldersReenter) {
    dqx::RecursiveSharedMutex mutex;
    // This hold makes the writer wait until the test lets it in.
    mutex.lock_shared();
    bool wrote = false;
    std::thread writer([&] {
        std::lock_guard exclusive(mutex);
        wrote = true;
    });
    // A new reader is refused once the writer waits.
    std::thread([&] {
        // Nothing signals that the writer has begun to wait, so this thread polls until it is
        // refused. It gives back each hold it gets; a mutex that kept admitting new readers would
        // make the loop run forever.
        while (mutex.try_lock_shared()) {
            mutex.unlock_shared();
            std::this_thread::yield();
        }
    }).join();
    // Treating this as a new reader would deadlock: the writer waits for the first hold, and this
    // thread would wait for the writer.
    mutex.lock_shared();
    mutex.unlock_shared();
    mutex.unlock_shared();
    writer.join();
    // A plain bool is enough, since the join orders the write before this read.
    EXPECT_TRUE(wrote);
}

// Each thread counts itself in while it holds the lock and looks at who else
// is in: a writer sees no one, a reader sees no writer, and the plain counter
// that writers change is never read or written by two at once.
TEST(RecursiveSharedMutex, WritersExcludeEachOtherAndReaders) {
    constexpr int threads = 8;
    constexpr int rounds = 500;
    dqx::RecursiveSharedMutex mutex;
    std::atomic<int> writersIn = 0;
    std::atomic<int> readersIn = 0;
    std::atomic<int> overlaps = 0;
    long counter = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it while the workers run.
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                if (t % 2 == 0) {
                    std::lock_guard exclusive(mutex);
                    std::lock_guard again(mutex);
                    std::shared_lock shared(mutex);
                    // The increment answers 1 only when no other writer is counted in.
                    if (++writersIn != 1 || readersIn.load() != 0) {
                        ++overlaps;
                    }
                    long const before = counter;
                    // Yielding between the read and the write gives a second writer, if one were
                    // let in, the chance to make an increment get lost.
                    std::this_thread::yield();
                    counter = before + 1;
                    --writersIn;
                } else {
                    std::shared_lock shared(mutex);
                    std::shared_lock again(mutex);
                    ++readersIn;
                    long const seen = counter;
                    std::this_thread::yield();
                    if (writersIn.load() != 0 || counter != seen) {
                        ++overlaps;
                    }
                    // The count goes down before the locks are released at the end of the scope,
                    // so a writer let in next finds no reader left in it.
                    --readersIn;
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(overlaps.load(), 0);
    // Four of the eight threads write 500 times each, which makes 2000.
    EXPECT_EQ(counter, threads / 2 * rounds);
}

}  // namespace
