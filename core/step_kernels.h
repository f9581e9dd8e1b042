// SPDX-License-Identifier: MIT
// The engine's kernels: one phase of the step computed from its plan, on the
// calling thread or spread over a worker team.
#pragma once

#include "core/step.h"
#include "core/step_engine.h"
#include "core/step_phases.h"
#include "core/step_plan.h"
#include "core/worker_team.h"

namespace korvelan {

// Who runs an engine's phases. team may be null (the calling thread alone); a
// phase takes only as many members as each gets minimumShare calls of work
// (0: all of them). hook, when set, is called as each chunk is taken.
struct EngineTeam {
    WorkerTeam* team = nullptr;
    int minimumShare = kMinimumThreadShare;
    ChunkHook hook = nullptr;
    void* hookContext = nullptr;
};

// One phase with the flags tested once, on every thread it ran on: true when
// one was raised. The plan is made again when the world no longer fits it.
bool EnginePhase(Workspace& ws, const EngineTeam& team, World& world, const StepSettings& settings,
                 const Phase& phase);

}  // namespace korvelan
