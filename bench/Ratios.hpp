#pragma once

// Runs the registered benchmarks with the console reporter, keeps the time
// per iteration of each, and prints the ratios asked for against a baseline
// measured in the same run.

#include <malloc.h>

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
// (the argument), printed to show that it stays flat; not judged.
struct Scaling {
    std::string label;
    std::string family;
    std::vector<long> counts;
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
Scaling scaling(std::string label, std::string family) {
    return {std::move(label), std::move(family), std::vector<long>(std::begin(counts), std::end(counts))};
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

inline int runAndReport(int argc, char** argv, std::vector<Ratio> const& ratios,
                        std::vector<Scaling> const& scalings = {}) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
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
        }
    }
    for (Scaling const& s : scalings) {
        std::string line;
        for (long n : s.counts) {
            double const ns = reporter.ns(s.family + "/" + std::to_string(n));
            if (ns > 0) {
                char text[64];
                std::snprintf(text, sizeof text, "%s%ld: %.1f ns", line.empty() ? "" : ", ", n, ns / double(n));
                line += text;
            }
        }
        if (!line.empty()) {
            std::printf("scaling of %s, per element: %s\n", s.label.c_str(), line.c_str());
        }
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
