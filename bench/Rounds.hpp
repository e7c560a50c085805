#pragma once

// The time each repetition of a benchmark takes: most of a round of the
// element, tree and collection benchmarks goes to rebuilding or emptying
// their containers untimed, so their rounds time 0.1 s in place of Google
// Benchmark's 0.5 s, and the median of five such rounds holds.

#include <vector>

namespace bench {

// The command line with the round time put first, so that a
// --benchmark_min_time given on it comes later and wins.
class WithRoundTime {
public:
    WithRoundTime(int argc, char** argv) : m_args(argv, argv + argc) {
        m_args.insert(m_args.begin() + 1, flag());
        m_args.push_back(nullptr);
    }
    int argc() const noexcept { return static_cast<int>(m_args.size()) - 1; }
    char** argv() noexcept { return m_args.data(); }

private:
    static char* flag() {
        static char text[] = "--benchmark_min_time=0.1";
        return text;
    }
    std::vector<char*> m_args;
};

}  // namespace bench
