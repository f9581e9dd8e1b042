// SPDX-License-Identifier: MIT
// The diagnostics with their pair sums against one step of the same world,
// per law: they run once per sample, so their cost is a step's at most 1.5x
// whatever the law. Full world of 48 gravons with one B (the conserving kind)
// and with mixed B (two pair functions per pair), on one thread. After the
// usual output a table gives diagnostics / step for each.
//
//   build/bench/bench_diagnostics --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_worlds.h"
#include "bench/best_times.h"
#include "core/diagnostics.h"
#include "core/step.h"

namespace {

using korvelan::ForceLaw;
using korvelan::World;
using korvelan::bench::FullWorld;
using korvelan::bench::LawName;
using korvelan::bench::Parameters;

constexpr ForceLaw kLaws[] = {ForceLaw::E, ForceLaw::PE, ForceLaw::PES};

World OneB() {
    World world = FullWorld(Parameters::Mixed);
    for (int k = 1; k <= korvelan::GravonCount; ++k) world.B[k] = 1.25L;
    return world;
}

World Pick(bool oneB) {
    return oneB ? OneB() : FullWorld(Parameters::Mixed);
}

void BM_Step(benchmark::State& state, ForceLaw law, bool oneB) {
    korvelan::SetStepThreads(1);
    korvelan::bench::TimeSteps(state, Pick(oneB), {law, false, false});
}

void BM_Diagnostics(benchmark::State& state, ForceLaw law, bool oneB) {
    const World world = Pick(oneB);
    const korvelan::StepSettings settings{law, false, false};
    korvelan::ConservationWatch watch;
    std::int64_t pass = 0;
    for (auto _ : state) {
        const auto sample = watch.Take(world, settings, pass++);
        benchmark::DoNotOptimize(sample.d.energy);
    }
}

std::string Name(const char* what, ForceLaw law, bool oneB) {
    return std::string(what) + "/" + LawName(law) + (oneB ? "/oneB" : "/mixedB");
}

class RatioReporter : public korvelan::bench::BestTimesReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\ndiagnostics / step (best CPU times; the aim is 1.5 or less)\n");
        for (ForceLaw law : kLaws) {
            for (bool oneB : {true, false}) {
                const double step = Best(Name("Step", law, oneB));
                const double diagnostics = Best(Name("Diagnostics", law, oneB));
                if (step > 0 && diagnostics > 0) {
                    std::printf("  %-4s %-7s %.2f\n", LawName(law), oneB ? "one B" : "mixed B",
                                diagnostics / step);
                }
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (ForceLaw law : kLaws) {
        for (bool oneB : {true, false}) {
            benchmark::RegisterBenchmark(Name("Step", law, oneB).c_str(), BM_Step, law, oneB);
            benchmark::RegisterBenchmark(Name("Diagnostics", law, oneB).c_str(), BM_Diagnostics,
                                         law, oneB);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
