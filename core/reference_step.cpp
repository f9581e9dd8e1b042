// SPDX-License-Identifier: MIT
// The literal step and what every step shares around its phases: the reference
// that the engine is checked against, the replay of a faulting phase, and the
// copies after each phase.
//
// Faults: a phase clears the flags once, runs, and tests them once. When a
// flag is up the phase's Next arrays are restored and the phase is replayed
// literally on the calling thread with a test per term, which throws at the
// first faulting term and leaves the world exactly as that evaluation does.
#include <cmath>
#include <cstring>

#include "core/step.h"
#include "core/step_phases.h"

namespace korvelan {

namespace {

// ForceX/Y/Z term by term, then the axis update, for every mover of the phase.
template <class Check>
void LiteralPhase(World& world, const StepSettings& settings, const Phase& phase) {
    const Extended80 cooling = CoolingFactor(settings.cool);
    for (GravonIndex i = phase.first; i <= phase.last; ++i) {
        if (world.Present[i] == 0) continue;
        for (int a = 0; a < AxisCount(phase); ++a) {
            const Extended80 force =
                SumSourceTerms<Check>(world, settings.law, i, static_cast<Axis>(a));
            AxisUpdate<Check>(world, i, a, force, cooling);
        }
    }
}

// Throws at the first fault. Only run after the fast path has raised a flag.
void CheckedPhase(World& world, const StepSettings& settings, const Phase& phase) {
    ClearFaults();
    LiteralPhase<CheckEach>(world, settings, phase);
}

// The Next arrays of every axis, of which a phase keeps the part it changes
// (its slots, along its axes) while it runs fast.
struct NextArrays {
    SlotArray position[kAxes], velocity[kAxes];
};

void SaveNext(const World& world, const Phase& phase, NextArrays& saved) {
    const std::size_t bytes = (phase.last - phase.first + 1) * sizeof(Extended80);
    for (int a = 0; a < AxisCount(phase); ++a) {
        const AxisFields& axis = kAxisFields[a];
        std::memcpy(&saved.position[a][phase.first], &(world.*axis.nextPosition)[phase.first],
                    bytes);
        std::memcpy(&saved.velocity[a][phase.first], &(world.*axis.nextVelocity)[phase.first],
                    bytes);
    }
}

void RestoreNext(World& world, const Phase& phase, const NextArrays& saved) {
    const std::size_t bytes = (phase.last - phase.first + 1) * sizeof(Extended80);
    for (int a = 0; a < AxisCount(phase); ++a) {
        const AxisFields& axis = kAxisFields[a];
        std::memcpy(&(world.*axis.nextPosition)[phase.first], &saved.position[a][phase.first],
                    bytes);
        std::memcpy(&(world.*axis.nextVelocity)[phase.first], &saved.velocity[a][phase.first],
                    bytes);
    }
}

// A position that is not a number (only a world file can hold one) raises no
// fault and spreads through the sums. Its sign bit would then depend on the
// engine negating a pair's shared direction where the literal term subtracts
// the other way round, so such a phase takes the literal path.
bool AnyPositionIsNaN(const World& world) {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (world.Present[k] == 0) continue;
        if (std::isnan(world.X[k]) || std::isnan(world.Y[k]) || std::isnan(world.Z[k])) return true;
    }
    return false;
}

// Runs a phase with one flag test; on a fault replays it term by term, which
// throws. A flag that the replay does not reproduce (the fast path never
// computes more than the literal one, so this is only a safeguard) leaves the
// replay's result, which is the literal one.
void GuardedPhase(World& world, const StepSettings& settings, const Phase& phase, FastPhase fast,
                  void* context) {
    if (AnyPositionIsNaN(world)) fast = LiteralFastPhase;
    NextArrays saved;
    SaveNext(world, phase, saved);
    if (!fast(context, world, settings, phase)) return;
    RestoreNext(world, phase, saved);
    CheckedPhase(world, settings, phase);
}

// Current := next and Shown := next position, for the axes the phase moved.
void CopyBack(World& world, const Phase& phase) {
    for (GravonIndex i = phase.first; i <= phase.last; ++i) {
        if (world.Present[i] == 0) continue;
        for (int a = 0; a < AxisCount(phase); ++a) {
            const AxisFields& axis = kAxisFields[a];
            CopyBytes(world.*axis.nextPosition, world.*axis.position, i);
            CopyBytes(world.*axis.nextVelocity, world.*axis.velocity, i);
            CopyBytes(world.*axis.nextPosition, world.*axis.shown, i);
        }
    }
}

}  // namespace

bool LiteralFastPhase(void*, World& world, const StepSettings& settings, const Phase& phase) {
    ClearFaults();
    LiteralPhase<NoChecks>(world, settings, phase);
    return FaultRaised();
}

void RunStep(World& world, const StepSettings& settings, FastPhase fast, void* context) {
    if (!settings.blockade) {
        GuardedPhase(world, settings, kAllGravons, fast, context);
        CopyBack(world, kAllGravons);
        return;
    }
    GuardedPhase(world, settings, kFree, fast, context);
    CopyBack(world, kFree);
    GuardedPhase(world, settings, kAlongX, fast, context);
    CopyBack(world, kAlongX);
}

Extended80 CoolingFactor(bool cool) {
    return cool ? constants::kCool : 1.0L;
}

void ReferenceStep(World& world, const StepSettings& settings) {
    RunStep(world, settings, LiteralFastPhase, nullptr);
}

}  // namespace korvelan
