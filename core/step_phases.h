// SPDX-License-Identifier: MIT
// What the literal step and the engine's step share: the phases of a step, the
// axis update, and the guard that replays a faulting phase literally.
#pragma once

#include "core/fault_flags.h"
#include "core/force_law.h"
#include "core/step.h"
#include "core/world.h"

namespace korvelan {

inline constexpr int kAxes = 3;

// The slots a phase moves and the axes it moves them along; each phase keeps
// its own plan of the engine's work.
struct Phase {
    GravonIndex first;
    GravonIndex last;
    bool xOnly;
    int plan;
};

inline constexpr Phase kAllGravons{1, GravonCount, false, 0};
inline constexpr Phase kFree{1, GravonCount - 8, false, 1};                 // Blockade: 1..40
inline constexpr Phase kAlongX{GravonCount - 7, GravonCount - 4, true, 2};  // Blockade: 41..44
inline constexpr int kPlans = 3;

inline bool Moves(const World& world, const Phase& phase, GravonIndex i) {
    return world.Present[i] != 0 && i >= phase.first && i <= phase.last;
}

inline int AxisCount(const Phase& phase) {
    return phase.xOnly ? 1 : kAxes;
}

static_assert(static_cast<int>(Axis::X) == 0 && static_cast<int>(Axis::Z) == 2,
              "axes index kAxisFields");

// The axis update: a := force Dt; NextV := f NextV + a; NextX := NextX + NextV
// Dt, with the velocity just computed.
template <class Check>
void AxisUpdate(Extended80 force, Extended80 dt, Extended80 cooling, Extended80& nextV,
                Extended80& nextX) {
    const Extended80 a = force * dt;
    Check::After(a);
    const Extended80 v = cooling * nextV + a;
    Check::After(v);
    nextV = v;
    const Extended80 x = nextX + v * dt;
    Check::After(x);
    nextX = x;
}

template <class Check>
void AxisUpdate(World& world, GravonIndex i, int axis, Extended80 force, Extended80 cooling) {
    const AxisFields& fields = kAxisFields[axis];
    AxisUpdate<Check>(force, world.Dt, cooling, (world.*fields.nextVelocity)[i],
                      (world.*fields.nextPosition)[i]);
}

// A phase run with the flags tested once: true when one was raised. context is
// the caller's (the engine), or null.
using FastPhase = bool (*)(void* context, World&, const StepSettings&, const Phase&);

// The literal phase with one flag test at the end.
bool LiteralFastPhase(void* context, World& world, const StepSettings& settings,
                      const Phase& phase);

// Blockade off: everyone from the old positions. Blockade on: 1..40 first; then
// 41..44 along x, feeling 1..40 where they have just moved to; 45..48 stay.
// Each phase runs fast and, when a flag is up, is replayed term by term, which
// throws at the first faulting term.
void RunStep(World& world, const StepSettings& settings, FastPhase fast, void* context);

}  // namespace korvelan
