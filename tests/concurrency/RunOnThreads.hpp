#pragma once

// Many threads started at once on one body.

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace concurrencytest {

// Runs body(thread, round) for the given rounds on every thread, all let go
// at once, and answers the rounds that answered false or threw.
template <class Body>
int runOnThreads(int threadCount, int rounds, Body const& body) {
    std::atomic<int> failures = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int round = 0; round < rounds; ++round) {
                try {
                    if (!body(t, round)) {
                        ++failures;
                    }
                } catch (std::exception const&) {
                    ++failures;
                }
            }
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join();
    }
    return failures.load();
}

}  // namespace concurrencytest
