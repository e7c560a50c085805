#pragma once

// The time each repetition of a benchmark takes: most of a round of the
// element, tree and collection benchmarks goes to rebuilding or emptying
// their containers untimed, so their rounds time 0.1 s in place of Google
// Benchmark's 0.5 s, and the median of five such rounds holds.

#include "Ratios.hpp"

namespace bench {

// The command line with the round time put first, so that a
// --benchmark_min_time given on it comes later and wins.
class WithRoundTime : public DefaultsFirst {
public:
    WithRoundTime(int argc, char** argv) : DefaultsFirst(argc, argv, {flag()}) {}

private:
    static char* flag() {
        static char text[] = "--benchmark_min_time=0.1";
        return text;
    }
};

}  // namespace bench
