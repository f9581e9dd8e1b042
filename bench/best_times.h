// A console reporter that also keeps each benchmark's best CPU time, so that a
// summary table of ratios can follow the usual output.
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
            const double time = run.GetAdjustedCPUTime();
            auto [entry, added] = best_.try_emplace(name, time);
            if (!added && time < entry->second) entry->second = time;
        }
    }

protected:
    // The best time of a benchmark; 0 when it did not run (filtered out).
    double Best(const std::string& name) const {
        const auto entry = best_.find(name);
        return entry == best_.end() ? 0 : entry->second;
    }

private:
    std::map<std::string, double> best_;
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
