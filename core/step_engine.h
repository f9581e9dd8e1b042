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

struct Workspace;
class WorkerTeam;

// For tests of the schedule: called by a member of an engine's team (0 is the
// stepping thread) as it takes the chunk of list `list` (0 pairs, 1 sources,
// 2 ordered pairs, 3 movers) of a phase that starts at item `first`. It may
// delay the member.
using ChunkHook = void (*)(void* context, int member, int list, int first);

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

    // The hook runs on every thread of the team, also for a phase that runs
    // on one; null removes it. Between steps only.
    void SetChunkHook(ChunkHook hook, void* context);

    // As Step and RunPass, with this engine's settings and workspace. One
    // engine steps one world at a time, from one thread at a time.
    void Step(World& world);
    void Pass(World& world, bool listVelocities, std::int32_t& count);

private:
    static bool Phase(void* engine, World& world, const StepSettings& settings,
                      const struct Phase& phase);

    StepSettings settings_;
    int threads_ = 1;
    int minimumShare_ = kMinimumThreadShare;
    std::unique_ptr<Workspace> workspace_;
    std::unique_ptr<WorkerTeam> team_;  // null for one thread
    ChunkHook hook_ = nullptr;
    void* hookContext_ = nullptr;
};

// The engine behind Step, RunPass and SetStepThreads: the window's.
StepEngine& DefaultEngine();

}  // namespace korvelan
