// SPDX-License-Identifier: MIT
// One time step and one run-loop pass of the world.
#pragma once

#include <cstdint>

#include "core/force_law.h"
#include "core/world.h"

namespace korvelan {

struct StepSettings {
    ForceLaw law = ForceLaw::PE;
    bool cool = false;     // velocity factor 0.99 per step
    bool blockade = true;  // 41..44 move along x only, 45..48 stay
};

// 0.99 (nearest) when cooling, else exactly 1.
Extended80 CoolingFactor(bool cool);

// The literal step: axis updates through ForceX/Y/Z, then the copies. Kept as
// the reference for the engine. Throws ArithmeticFault at the first faulting
// term, leaving the world as that literal evaluation left it.
void ReferenceStep(World& world, const StepSettings& settings);

// The engine's step: shares work between pairs, and between threads (see
// SetStepThreads), and is bit-identical to ReferenceStep, including the state
// it leaves when it throws. Runs on the window's engine (DefaultEngine in
// step_engine.h); a program that steps several worlds at once gives each
// thread a StepEngine of its own.
void Step(World& world, const StepSettings& settings);

// The least work, in exp and log calls, that a phase of the engine's step must
// have for each thread before it is spread over threads. bench_step's table of
// world sizes shows a second thread paying from about 50 calls each (3 us of
// E); twice that keeps a margin for the meetings, and keeps the easy square
// (24 calls under E, 92 under PES) on one thread.
inline constexpr int kMinimumThreadShare = 100;

// Spreads the engine's step over `threads` threads, the calling one included;
// 1 (the start) runs it on the calling thread alone and starts no thread. A
// phase uses only as many threads as each gets minimumShare calls of work (0:
// always all). The results are the same bits for every count. Call it between
// steps, from the thread that steps. Sets the window's engine.
void SetStepThreads(int threads, int minimumShare = kMinimumThreadShare);

// Removes annihilating pairs (odd with even, equal A and B, closer than
// AnnihilationDistance on every axis). Does nothing when AnnihilationOn is 0.
void Annihilate(World& world);

struct PassSettings {
    StepSettings step;
    bool listVelocities = false;  // the listing's mode picks which centre-of-mass value is live
};

// The world's share of one pass of the run loop: count + 1, Step, live
// centre-of-mass update, annihilation, StepCount := count. The window's run
// loop and the headless runner both call this. On a fault it throws and the
// count, StepCount and the rest of the pass stay undone. Runs on the window's
// engine.
void RunPass(World& world, const PassSettings& settings, std::int32_t& count);

// Velocity reset: V, U, W and their Next copies := 0 for all 48 slots.
void ClearVelocities(World& world);

}  // namespace korvelan
