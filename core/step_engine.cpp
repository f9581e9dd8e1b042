// SPDX-License-Identifier: MIT
#include "core/step_engine.h"

#include "core/step_kernels.h"
#include "core/step_phases.h"
#include "core/step_plan.h"
#include "core/worker_team.h"

namespace korvelan {

StepEngine::StepEngine(StepSettings settings, int threads)
    : settings_(settings), workspace_(std::make_unique<Workspace>()) {
    SetThreads(threads);
}

// Defined here, where Workspace and WorkerTeam are complete types; the header only
// forward-declares them, and unique_ptr cannot delete an incomplete type.
StepEngine::~StepEngine() = default;

void StepEngine::SetThreads(int threads, int minimumShare) {
    threads_ = threads < 1 ? 1 : threads;
    // Takes effect even when the team is kept, because Phase reads it afresh for each phase.
    minimumShare_ = minimumShare;
    if (threads_ == 1) {
        team_.reset();
    } else if (team_ == nullptr || team_->Threads() != threads_) {
        // Destroys the old team before the new one is built; the assignment alone would have both
        // alive for a moment.
        team_.reset();
        team_ = std::make_unique<WorkerTeam>(threads_);
    }
}

int StepEngine::Threads() const {
    return threads_;
}

bool StepEngine::Phase(void* engine, World& world, const StepSettings& settings,
                       const struct Phase& phase) {
    // RunStep passes back the context that Step gave it, which is this engine.
    auto& self = *static_cast<StepEngine*>(engine);
    const EngineTeam team{self.team_.get(), self.minimumShare_, self.hook_, self.hookContext_};
    return EnginePhase(*self.workspace_, team, world, settings, phase);
}

void StepEngine::SetChunkHook(ChunkHook hook, void* context) {
    hook_ = hook;
    hookContext_ = context;
}

void StepEngine::Step(World& world) {
    RunStep(world, settings_, &StepEngine::Phase, this);
}

StepEngine& DefaultEngine() {
    static StepEngine engine;
    return engine;
}

void Step(World& world, const StepSettings& settings) {
    StepEngine& engine = DefaultEngine();
    // Replaces law, cool and blockade on each call, while the thread count and share from
    // SetStepThreads stay.
    engine.SetSettings(settings);
    engine.Step(world);
}

void SetStepThreads(int threads, int minimumShare) {
    DefaultEngine().SetThreads(threads, minimumShare);
}

}  // namespace korvelan
