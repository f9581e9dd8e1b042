// SPDX-License-Identifier: MIT
// An engine that steps worlds: it owns its workspace and its worker team, and
// its settings (law, Cool, Blockade, threads) are its own, so one process can
// hold several engines and step several worlds at once, one engine per thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/step.h"
#include "core/world.h"

namespace korvelan {

class StepEngine {
public:
    // `threads` as SetThreads.
    explicit StepEngine(StepSettings settings = {}, int threads = 1);
    ~StepEngine();
    StepEngine(const StepEngine&) = delete;
    StepEngine& operator=(const StepEngine&) = delete;

    const StepSettings& Settings() const { return settings_; }
    void SetSettings(const StepSettings& settings) { settings_ = settings; }

    // The step on `threads` threads, the calling one included (1: no worker
    // thread). A phase uses only as many as each gets minimumShare calls of
    // work (0: always all). Same bits for every count. Between steps only.
    void SetThreads(int threads, int minimumShare = kMinimumThreadShare);
    int Threads() const;

    // As Step and RunPass, with this engine's settings and workspace.
    void Step(World& world);
    void Pass(World& world, bool listVelocities, std::int32_t& count);

private:
    StepSettings settings_;
    int threads_ = 1;
    int minimumShare_ = kMinimumThreadShare;
};

}  // namespace korvelan
