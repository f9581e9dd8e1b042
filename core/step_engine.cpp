// SPDX-License-Identifier: MIT
#include "core/step_engine.h"

namespace korvelan {

// A first shape of the engine object: it forwards to the program-wide step
// until the workspace and the team move in here.
StepEngine::StepEngine(StepSettings settings, int threads) : settings_(settings) {
    SetThreads(threads);
}

StepEngine::~StepEngine() = default;

void StepEngine::SetThreads(int threads, int minimumShare) {
    threads_ = threads < 1 ? 1 : threads;
    minimumShare_ = minimumShare;
}

int StepEngine::Threads() const {
    return threads_;
}

void StepEngine::Step(World& world) {
    SetStepThreads(threads_, minimumShare_);
    korvelan::Step(world, settings_);
}

void StepEngine::Pass(World& world, bool listVelocities, std::int32_t& count) {
    SetStepThreads(threads_, minimumShare_);
    RunPass(world, PassSettings{settings_, listVelocities}, count);
}

}  // namespace korvelan
