#pragma once

// Runs the registered benchmarks with the console reporter, keeps the time
// per iteration of each, and prints the ratios asked for against a baseline
// measured in the same run.

#include <cstdio>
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
    double limit;
    double measuredScale = 1.0;  // divides the measured time (per-element costs)
    double baselineScale = 1.0;
};

inline int runAndReport(int argc, char** argv, std::vector<Ratio> const& ratios) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (Ratio const& r : ratios) {
        double const measured = reporter.ns(r.measured) / r.measuredScale;
        double const baseline = reporter.ns(r.baseline) / r.baselineScale;
        if (measured > 0 && baseline > 0) {
            double const ratio = measured / baseline;
            std::printf("%s: %.3f ns against %.3f ns, ratio %.2f (limit %.2f)%s\n", r.label.c_str(), measured, baseline,
                        ratio, r.limit, ratio <= r.limit ? "" : "  ABOVE LIMIT");
        }
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
