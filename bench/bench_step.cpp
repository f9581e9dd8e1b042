// Steps per second of a full 48-gravon world under each law: the literal
// reference, the engine, and the floor, which is the exp and ln calls that one
// engine step cannot avoid, on arguments already in memory, timed alone.
// After the usual output a table gives engine / reference and floor / engine.
//
//   build/bench/bench_step --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_worlds.h"
#include "bench/best_times.h"
#include "core/force_law.h"
#include "core/step.h"
#include "core/world.h"

namespace {

using korvelan::Extended80;
using korvelan::ForceLaw;
using korvelan::GravonCount;
using korvelan::GravonIndex;
using korvelan::World;
namespace constants = korvelan::constants;
using korvelan::bench::FullWorld;
using korvelan::bench::LawName;
using korvelan::bench::Parameters;

// Blockade off, so that all 48 gravons move and every pair is evaluated.
template <void (*StepFunction)(World&, const korvelan::StepSettings&)>
void BM_Step(benchmark::State& state, ForceLaw law, Parameters parameters) {
    const World start = FullWorld(parameters);
    const korvelan::StepSettings settings{law, false, false};
    World world = start;
    for (auto _ : state) {
        world = start;
        StepFunction(world, settings);
        benchmark::DoNotOptimize(world.X[1]);
    }
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The arguments of the library calls one engine step makes: per pair, per
// source and per ordered pair, where pairs of equal B share the last.
struct Calls {
    std::vector<Extended80> logs;
    std::vector<Extended80> exps;
};

Calls FloorCalls(const World& world, ForceLaw law) {
    Calls calls;
    auto distance = [&](GravonIndex i, GravonIndex j) {
        const Extended80 dx = world.X[i] - world.X[j];
        const Extended80 dy = world.Y[i] - world.Y[j];
        const Extended80 dz = world.Z[i] - world.Z[j];
        return std::sqrt((dx * dx + dy * dy) + dz * dz);
    };
    // Per pair: ln r and r^-2.
    for (GravonIndex i = 1; i <= GravonCount; ++i) {
        for (GravonIndex j = i + 1; j <= GravonCount; ++j) {
            const Extended80 logR = std::log(distance(i, j));
            calls.logs.push_back(distance(i, j));
            calls.exps.push_back(-2.0L * logR);
        }
    }
    if (law == ForceLaw::PES) {
        // Per source: (0.1029 / B)^-1.
        for (GravonIndex j = 1; j <= GravonCount; ++j) {
            const Extended80 c0 = constants::k0_1029 / world.B[j];
            calls.logs.push_back(c0);
            calls.exps.push_back(-1.0L * std::log(c0));
        }
    }
    // Per ordered pair.
    for (GravonIndex i = 1; i <= GravonCount; ++i) {
        for (GravonIndex j = 1; j <= GravonCount; ++j) {
            if (j == i || (j < i && world.B[j] == world.B[i])) continue;
            const Extended80 r = distance(i, j);
            const Extended80 b = world.B[j];
            switch (law) {
                case ForceLaw::E:
                    calls.exps.push_back(-b / r);
                    break;
                case ForceLaw::PE:
                    calls.exps.push_back((b / r) * std::log(r));
                    break;
                case ForceLaw::PES: {
                    const Extended80 rho = (constants::k1_029 / b) * r;
                    const Extended80 sigma = (constants::k0_1029 / b) * r;
                    const Extended80 logRho = std::log(rho);
                    calls.logs.push_back(rho);
                    calls.logs.push_back(sigma);
                    calls.exps.push_back(20.0L * logRho);
                    calls.exps.push_back(18.0L * logRho);
                    calls.exps.push_back(-1.0L * std::log(sigma));
                    const Extended80 e =
                        (2.5L - std::exp(20.0L * logRho)) * std::exp(-1.0L * std::log(sigma));
                    calls.exps.push_back(e * logRho);
                    break;
                }
            }
        }
    }
    return calls;
}

void BM_Floor(benchmark::State& state, ForceLaw law, Parameters parameters) {
    const Calls calls = FloorCalls(FullWorld(parameters), law);
    std::vector<Extended80> logs(calls.logs.size()), exps(calls.exps.size());
    for (auto _ : state) {
        for (std::size_t k = 0; k < logs.size(); ++k) logs[k] = std::log(calls.logs[k]);
        for (std::size_t k = 0; k < exps.size(); ++k) exps[k] = std::exp(calls.exps[k]);
        benchmark::ClobberMemory();
    }
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["calls"] = static_cast<double>(logs.size() + exps.size());
}

// Collects the CPU time of the fastest repetition of every benchmark, in
// microseconds, and prints the ratios at the end. On a shared machine CPU time
// and the fastest run are the least disturbed by other work.
class RatioReporter : public korvelan::bench::BestTimesReporter {
public:
    // reference/floor bounds reference/engine: the engine cannot be faster than
    // the library calls it has to make.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-10s %12s %12s %12s %17s %13s %16s\n", "world", "reference", "engine",
                    "floor", "reference/engine", "floor/engine", "reference/floor");
        for (const char* world : {"mixed", "kinds"}) {
            for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
                const std::string suffix = std::string("/") + LawName(law) + "/" + world;
                const double reference = Best("Reference" + suffix);
                const double engine = Best("Engine" + suffix);
                const double floor = Best("Floor" + suffix);
                if (reference == 0 || engine == 0 || floor == 0) continue;  // filtered out
                std::printf("%-10s %9.0f us %9.0f us %9.0f us %16.2fx %12.0f%% %15.2fx\n",
                            (std::string(LawName(law)) + " " + world).c_str(), reference, engine,
                            floor, reference / engine, 100 * floor / engine, reference / floor);
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (Parameters parameters : {Parameters::Mixed, Parameters::Kinds}) {
        const std::string world = parameters == Parameters::Mixed ? "mixed" : "kinds";
        for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
            const std::string name = std::string(LawName(law)) + "/" + world;
            benchmark::RegisterBenchmark(("Reference/" + name).c_str(),
                                         BM_Step<korvelan::ReferenceStep>, law, parameters)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Engine/" + name).c_str(), BM_Step<korvelan::Step>, law,
                                         parameters)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Floor/" + name).c_str(), BM_Floor, law, parameters)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    RatioReporter reporter;
    return korvelan::bench::RunBenchmarks(argc, argv, reporter);
}
