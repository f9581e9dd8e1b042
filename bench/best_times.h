// SPDX-License-Identifier: MIT
// A console reporter that also keeps each benchmark's best CPU and wall-clock
// times, so that a summary table of ratios can follow the usual output.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace korvelan::bench {

class BestTimesReporter : public benchmark::ConsoleReporter {
public:
    BestTimesReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name;  // "Engine/PE/mixed"
            Keep(best_, name, run.GetAdjustedCPUTime());
            Keep(bestReal_, name, run.GetAdjustedRealTime());
        }
    }

protected:
    // The best CPU time of a benchmark; 0 when it did not run (filtered out).
    double Best(const std::string& name) const { return Find(best_, name); }
    // The best wall-clock time: for work spread over threads, whose CPU time
    // the calling thread does not see.
    double BestReal(const std::string& name) const { return Find(bestReal_, name); }

private:
    using Times = std::map<std::string, double>;
    static void Keep(Times& times, const std::string& name, double time) {
        auto [entry, added] = times.try_emplace(name, time);
        if (!added && time < entry->second) entry->second = time;
    }
    static double Find(const Times& times, const std::string& name) {
        const auto entry = times.find(name);
        return entry == times.end() ? 0 : entry->second;
    }

    Times best_, bestReal_;
};

// Runs the registered benchmarks, reporting to `reporter`; main's exit status.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace korvelan::bench
