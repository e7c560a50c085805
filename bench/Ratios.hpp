#pragma once

// Runs the registered benchmarks with the console reporter, keeps the time
// per iteration of each, and prints the ratios asked for against a baseline
// measured in the same run.

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // With --benchmark_repetitions the median of the repetitions counts.
    void ReportRuns(std::vector<Run> const& runs) override {
        for (Run const& run : runs) {
            double const ns = run.GetAdjustedCPUTime() * multiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_ns[run.run_name.str()] = ns;
                m_median.insert(run.run_name.str());
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_median.count(run.run_name.str())) {
                m_ns[run.run_name.str()] = ns;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double ns(std::string const& name) const {
        auto it = m_ns.find(name);
        return it == m_ns.end() ? 0.0 : it->second;
    }

private:
    static double multiplier(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            default: return 1.0;
        }
    }
    std::map<std::string, double> m_ns;
    std::set<std::string> m_median;
};

struct Ratio {
    std::string label;
    std::string measured;
    std::string baseline;
    double limit;  // 0: printed, not judged
    double measuredScale = 1.0;  // divides the measured time (per-element costs)
    double baselineScale = 1.0;
};

// The cost per element of one benchmark family over its element counts
// (the argument), printed to show how flat it stays; with a limit, the
// largest cost over the smallest is judged, with a ceiling the largest cost.
struct Scaling {
    std::string label;
    std::string family;
    std::vector<long> counts;
    double limit = 0.0;  // 0: printed, not judged
    double ceiling = 0.0;  // ns per element; 0: none
};

// Registers each of the element counts as an argument of a benchmark
// family, timed in milliseconds.
template <auto const& counts>
void withCounts(benchmark::internal::Benchmark* b) {
    for (long n : counts) {
        b->Arg(n);
    }
    b->Unit(benchmark::kMillisecond);
}

// The scaling of a family registered with withCounts<counts>.
template <auto const& counts>
Scaling scaling(std::string label, std::string family, double limit = 0.0, double ceiling = 0.0) {
    return {std::move(label), std::move(family), std::vector<long>(std::begin(counts), std::end(counts)), limit,
            ceiling};
}

// The scaling of each family registered with withCounts<counts>, labelled
// by its name.
template <auto const& counts>
std::vector<Scaling> scalings(std::initializer_list<char const*> families) {
    std::vector<Scaling> result;
    for (char const* family : families) {
        result.push_back(scaling<counts>(family, family));
    }
    return result;
}

// Freed memory stays with the allocator: otherwise glibc hands the top of
// the heap back to the kernel after an iteration's untimed clean-up, and the
// next iteration, ours or the baseline's, pays page faults that its work does
// not need, by an amount that depends on what the benchmark before it freed.
// And each free merges its chunk at once: glibc's fast bins put merging off
// until some later large request or free, which lands in one side's timing
// or outside both by where the heap's history happens to put it.
inline void allocateSteadily() {
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
    mallopt(M_MXFAST, 0);
}

// A command line with default flags put before the given ones, so that a
// flag given on it comes later and wins.
class DefaultsFirst {
public:
    DefaultsFirst(int argc, char** argv, std::initializer_list<char*> defaults) : m_args(argv, argv + argc) {
        m_args.insert(m_args.begin() + 1, defaults.begin(), defaults.end());
        m_args.push_back(nullptr);
    }
    int argc() const noexcept { return static_cast<int>(m_args.size()) - 1; }
    char** argv() noexcept { return m_args.data(); }

private:
    std::vector<char*> m_args;
};

inline int runAndReport(int argc, char** argv, std::vector<Ratio> const& ratios,
                        std::vector<Scaling> const& scalings = {}) {
    allocateSteadily();
    // The repetitions of all benchmarks run interleaved in a random order, so
    // that a measurement and its baseline meet the same moments of a shared
    // machine.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    DefaultsFirst args(argc, argv, {interleave});
    int count = args.argc();
    benchmark::Initialize(&count, args.argv());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A judged ratio or scaling whose benchmark did not run is printed as
    // missing; one that is only printed is left out.
    for (Ratio const& r : ratios) {
        double const measured = reporter.ns(r.measured) / r.measuredScale;
        double const baseline = reporter.ns(r.baseline) / r.baselineScale;
        if (measured > 0 && baseline > 0) {
            double const ratio = measured / baseline;
            if (r.limit > 0) {
                std::printf("%s: %.3f ns against %.3f ns, ratio %.2f (limit %.2f)%s\n", r.label.c_str(), measured,
                            baseline, ratio, r.limit, ratio <= r.limit ? "" : "  ABOVE LIMIT");
            } else {
                std::printf("%s: %.3f ns against %.3f ns, ratio %.2f\n", r.label.c_str(), measured, baseline, ratio);
            }
        } else if (r.limit > 0) {
            std::string const missing = measured > 0 ? r.baseline
                                        : baseline > 0 ? r.measured
                                                       : r.measured + " and " + r.baseline;
            std::printf("%s: not measured, %s did not run (limit %.2f)  MISSING\n", r.label.c_str(), missing.c_str(),
                        r.limit);
        }
    }
    for (Scaling const& s : scalings) {
        bool const judged = s.limit > 0 || s.ceiling > 0;
        std::string line;
        bool missing = false;
        bool measured = false;
        double least = 0.0;
        double most = 0.0;
        for (long n : s.counts) {
            double const ns = reporter.ns(s.family + "/" + std::to_string(n));
            char text[64];
            if (ns > 0) {
                double const each = ns / double(n);
                least = measured ? std::min(least, each) : each;
                most = std::max(most, each);
                measured = true;
                std::snprintf(text, sizeof text, "%s%ld: %.1f ns", line.empty() ? "" : ", ", n, each);
            } else if (judged) {
                missing = true;
                std::snprintf(text, sizeof text, "%s%ld: missing", line.empty() ? "" : ", ", n);
            } else {
                continue;
            }
            line += text;
        }
        if (line.empty()) {
            continue;
        }
        std::printf("scaling of %s, per element: %s", s.label.c_str(), line.c_str());
        if (missing) {
            std::printf("; not judged  MISSING\n");
            continue;
        }
        if (s.limit > 0) {
            double const spread = most / least;
            std::printf("; largest over smallest %.2f (limit %.2f)%s", spread, s.limit,
                        spread <= s.limit ? "" : "  ABOVE LIMIT");
        }
        if (s.ceiling > 0) {
            std::printf("; largest %.1f ns (limit %.1f ns)%s", most, s.ceiling,
                        most <= s.ceiling ? "" : "  ABOVE LIMIT");
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}

// Heap bytes in use, mapped blocks included.
inline std::size_t heapInUse() {
    struct mallinfo2 const info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace bench
