// SPDX-License-Identifier: MIT
// Steps per second of a full 48-gravon world under each law: the literal
// reference, the engine, and the floor, which is the exp and ln calls that one
// engine step cannot avoid, on arguments already in memory, timed alone. Then
// the engine on 1, 2, ... threads (up to the usable cores) with Blockade off
// and on; the engine on worlds of 2 to 48 gravons, alone and split over two
// threads, to find where threads start to pay; and the fixed cost of one
// phase on the worker team. After the usual output, tables give the ratios.
//
//   build/bench/bench_step --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_worlds.h"
#include "bench/best_times.h"
#include "core/force_law.h"
#include "core/step.h"
#include "core/worker_team.h"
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

// 1, 2, ... up to the usable cores, and at least 2.
int MostThreads() {
    return std::max(2, korvelan::UsableCores());
}

// World sizes for the search for where threads start to pay.
constexpr int kSizes[] = {2, 3, 4, 6, 8, 12, 16, 24, 32, 48};

// Blockade off, so that all 48 gravons move and every pair is evaluated.
template <void (*StepFunction)(World&, const korvelan::StepSettings&)>
void BM_Step(benchmark::State& state, ForceLaw law, Parameters parameters) {
    korvelan::bench::TimeSteps(state, FullWorld(parameters), {law, false, false}, StepFunction);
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

// The engine spread over threads, as the window and the runner use it. Timed by
// the wall clock: the workers' time is not the calling thread's.
void BM_Threads(benchmark::State& state, ForceLaw law, bool blockade, int threads) {
    korvelan::SetStepThreads(threads);
    korvelan::bench::TimeSteps(state, FullWorld(Parameters::Mixed), {law, false, blockade});
    korvelan::SetStepThreads(1);
}

// The first n slots of the full world, Blockade off.
World FirstGravons(int n) {
    World world = FullWorld(Parameters::Mixed);
    for (GravonIndex k = n + 1; k <= GravonCount; ++k) world.Present[k] = 0;
    return world;
}

// The exp and log calls of one phase of n gravons with different B, as the
// engine counts them to decide how many threads a phase gets.
int PhaseCalls(ForceLaw law, int n) {
    const int pairs = n * (n - 1) / 2;
    const int jobs = 2 * pairs;
    return law == ForceLaw::PES ? 2 * pairs + 6 * jobs + 2 * n : 2 * pairs + jobs;
}

// The engine on a world of n gravons on 1 or 2 threads, split however small.
void BM_Size(benchmark::State& state, ForceLaw law, int n, int threads) {
    korvelan::SetStepThreads(threads, 0);
    korvelan::bench::TimeSteps(state, FirstGravons(n), {law, false, false});
    korvelan::SetStepThreads(1);
    state.counters["calls"] = PhaseCalls(law, n);
}

// What a phase on the team costs beyond its work: handing out its three
// stages, a chunk for each member, and waiting for their ends.
void BM_Meetings(benchmark::State& state, int threads) {
    korvelan::WorkerTeam team(threads);
    std::vector<int> bounds(threads + 1);
    for (int k = 0; k <= threads; ++k) bounds[k] = k;
    const korvelan::WorkerTeam::Stage stage{bounds.data(), threads, threads};
    auto job = [](int, int) {};
    for (auto _ : state) {
        for (int n = 0; n < 3; ++n) team.Run(stage, job);
    }
}

std::string ThreadsName(ForceLaw law, bool blockade, int threads) {
    return std::string("Threads/") + LawName(law) + (blockade ? "/blockade/" : "/free/") +
           std::to_string(threads);
}

std::string SizeName(ForceLaw law, int n, int threads) {
    return std::string("Size/") + LawName(law) + "/" + std::to_string(n) + "/" +
           std::to_string(threads);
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
        ThreadsTable();
        SizesTable();
        MeetingsTable();
    }

private:
    // Wall-clock times of the engine on t threads against one thread.
    void ThreadsTable() const {
        const int most = MostThreads();
        std::printf("\n%-22s", "engine, mixed world");
        for (int t = 1; t <= most; ++t) std::printf(" %8d thr", t);
        for (int t = 2; t <= most; ++t) std::printf(" %6s%-2d/1", "", t);
        std::printf("\n");
        for (bool blockade : {false, true}) {
            for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
                std::vector<double> time(most + 1);
                for (int t = 1; t <= most; ++t) time[t] = BestReal(ThreadsName(law, blockade, t));
                if (time[1] == 0) continue;
                std::printf("%-22s", (std::string(LawName(law)) +
                                      (blockade ? ", Blockade on" : ", Blockade off"))
                                         .c_str());
                for (int t = 1; t <= most; ++t) std::printf(" %9.0f us", time[t]);
                for (int t = 2; t <= most; ++t) {
                    std::printf(" %9.2fx", time[t] > 0 ? time[1] / time[t] : 0.0);
                }
                std::printf("\n");
            }
        }
    }

    // Where a second thread starts to pay: the gain at each world size, and
    // the calls of work each thread then has.
    void SizesTable() const {
        std::printf("\n%-8s %8s %10s %12s %12s %10s\n", "world", "gravons", "calls/thr", "1 thread",
                    "2 threads", "2/1");
        for (ForceLaw law : {ForceLaw::E, ForceLaw::PES}) {
            for (int n : kSizes) {
                const double one = BestReal(SizeName(law, n, 1));
                const double two = BestReal(SizeName(law, n, 2));
                if (one == 0 || two == 0) continue;
                std::printf("%-8s %8d %10d %9.1f us %9.1f us %9.2fx\n", LawName(law), n,
                            PhaseCalls(law, n) / 2, one, two, one / two);
            }
        }
    }

    void MeetingsTable() const {
        std::printf("\n%-34s", "one phase's meetings on the team");
        for (int t = 2; t <= MostThreads(); ++t) {
            const double time = BestReal("Meetings/" + std::to_string(t));
            if (time > 0) std::printf("  %d threads %.2f us", t, time);
        }
        std::printf("\n");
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
    for (bool blockade : {false, true}) {
        for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
            for (int t = 1; t <= MostThreads(); ++t) {
                benchmark::RegisterBenchmark(ThreadsName(law, blockade, t).c_str(), BM_Threads, law,
                                             blockade, t)
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime();
            }
        }
    }
    for (ForceLaw law : {ForceLaw::E, ForceLaw::PES}) {
        for (int n : kSizes) {
            for (int t : {1, 2}) {
                benchmark::RegisterBenchmark(SizeName(law, n, t).c_str(), BM_Size, law, n, t)
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime();
            }
        }
    }
    for (int t = 2; t <= MostThreads(); ++t) {
        benchmark::RegisterBenchmark(("Meetings/" + std::to_string(t)).c_str(), BM_Meetings, t)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    RatioReporter reporter;
    return korvelan::bench::RunBenchmarks(argc, argv, reporter);
}
