// The benchmark worlds: all 48 slots present, shared by the step and the
// window benchmarks so that both measure the same kind of world.
#pragma once

#include <benchmark/benchmark.h>

#include <random>

#include "core/force_law.h"
#include "core/step.h"
#include "core/world.h"

namespace korvelan::bench {

// Every slot present, spread over a box of 6 units, small velocities. Either
// every gravon has its own A and B ("mixed"), or each is one of three kinds
// with equal A and B ("kinds"), as in worlds made to annihilate.
enum class Parameters { Mixed, Kinds };

inline World FullWorld(Parameters parameters) {
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<long double> a(0.1L, 5.0L), b(0.5L, 2.0L), position(-3.0L, 3.0L),
        velocity(-0.5L, 0.5L);
    const Extended80 kindA[3] = {a(random), a(random), a(random)};
    const Extended80 kindB[3] = {b(random), b(random), b(random)};
    World world;
    world.Dt = 0.001L;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        world.Present[k] = 1;
        world.A[k] = parameters == Parameters::Kinds ? kindA[k % 3] : a(random);
        world.B[k] = parameters == Parameters::Kinds ? kindB[k % 3] : b(random);
        world.X[k] = position(random);
        world.Y[k] = position(random);
        world.Z[k] = position(random);
        world.V[k] = velocity(random);
        world.U[k] = velocity(random);
        world.W[k] = velocity(random);
        SyncCopies(world, k);
    }
    return world;
}

// Times one step of a fresh copy of start per iteration, and reports steps/s.
inline void TimeSteps(benchmark::State& state, const World& start, const StepSettings& settings,
                      void (*step)(World&, const StepSettings&) = Step) {
    World world = start;
    for (auto _ : state) {
        world = start;
        step(world, settings);
        benchmark::DoNotOptimize(world.X[1]);
    }
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

inline const char* LawName(ForceLaw law) {
    switch (law) {
        case ForceLaw::E:
            return "E";
        case ForceLaw::PE:
            return "PE";
        case ForceLaw::PES:
            break;
    }
    return "PES";
}

}  // namespace korvelan::bench
