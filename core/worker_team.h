// SPDX-License-Identifier: MIT
// A small team of persistent threads that runs stages of work together with
// the calling thread. A stage is a list of chunks cut into parts; each member
// takes the chunks of its own part first, in order, then whatever is left of
// the others', one chunk at a time as it comes free. The calling thread never
// waits for a member to arrive, only for chunks that are in progress: a worker
// that is asleep, or whose core the host has taken away for a while, misses
// the stage and joins a later one. So a lost core costs the stage at most the
// chunk it holds.
//
// Waiting spins for a moment and then sleeps in the kernel: stages that follow
// each other meet in well under a microsecond, and a team with nothing to do
// uses no CPU. Nothing is locked or allocated per stage.
#pragma once

#include <atomic>
#include <cfenv>
#include <cstdint>
#include <memory>
#include <thread>

namespace korvelan {

// The CPUs this process may run on (its affinity mask, which taskset, cgroups
// and batch schedulers narrow), at least 1.
int UsableCores();

class WorkerTeam {
public:
    // At most this many parts in a stage, and fewer than 65536 chunks.
    static constexpr int kMaxParts = 64;
    static constexpr int kMaxChunks = 65535;

    // The chunks of part k are bounds[k] .. bounds[k + 1] - 1, for k = 0 ..
    // parts - 1. Member m starts with part m (when there is one) and then goes
    // on through the parts after it. Only members 0 .. members - 1 take part.
    struct Stage {
        const int* bounds;
        int parts;
        int members;
    };

    // The calling thread and threads - 1 workers. The workers start with the
    // calling thread's floating-point environment (rounding, precision), with
    // no flag raised.
    explicit WorkerTeam(int threads);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    int Threads() const { return threads_; }

    // Calls job(member, chunk) once for every chunk of the stage, on the
    // calling thread (member 0) and on the workers that are free, and returns
    // when every call has returned; what the calls wrote is then seen by the
    // calling thread and by every call of the next stage. Returns true when a
    // worker's calls raised an arithmetic fault flag (the worker's flags are
    // then cleared); the calling thread's flags stay its own. The job must not
    // throw. One Run at a time, from one thread.
    template <class Job>
    bool Run(const Stage& stage, Job& job) {
        return RunErased(stage, &job, [](void* j, int member, int chunk) {
            (*static_cast<Job*>(j))(member, chunk);
        });
    }

    // For tests: called by a worker each time before it takes a chunk; it may
    // hold the worker up for as long as it likes. Between Runs only.
    using Delay = void (*)(void* context, int member);
    void SetDelayForTests(Delay delay, void* context);

    // How many workers are asleep or about to sleep, waiting for the next stage.
    int SleepingWorkers() const;

private:
    using Call = void (*)(void* job, int member, int chunk);

    // A part's chunks: the stage's number, the next chunk to take and the end,
    // in one word, so that a member that is late for a stage can never take a
    // chunk of the next one.
    struct alignas(64) Part {
        std::atomic<std::uint64_t> next{0};
    };

    bool RunErased(const Stage& stage, void* job, Call call);
    // Takes chunks of stage `epoch` until none is left for this member.
    int TakeChunks(int member, std::uint32_t epoch, int parts, void* job, Call call);
    void Work(int member);

    const int threads_;
    std::unique_ptr<std::thread[]> workers_;
    std::unique_ptr<Part[]> parts_;  // [kMaxParts]
    std::fenv_t environment_;
    Delay delay_ = nullptr;
    void* delayContext_ = nullptr;

    // The current stage: its number, parts and members in one word, written
    // after its parts and job, before epoch_.
    alignas(64) std::atomic<std::uint64_t> stage_{0};
    std::atomic<void*> job_{nullptr};
    std::atomic<Call> call_{nullptr};

    // Bumped for each stage; the workers wait on it.
    alignas(64) std::atomic<std::uint32_t> epoch_{0};
    std::atomic<int> sleepers_{0};
    std::atomic<bool> stopping_{false};

    // Chunks that workers have finished in the current stage, and whether
    // their calls raised a flag.
    alignas(64) std::atomic<int> done_{0};
    std::atomic<bool> raised_{false};
};

}  // namespace korvelan
