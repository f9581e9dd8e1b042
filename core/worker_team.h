// SPDX-License-Identifier: MIT
// A small team of persistent threads that runs one job at a time together with
// the calling thread: each member takes a fixed share, so what a share computes
// never depends on scheduling.
//
// Handing out a job and waiting at a barrier spin for a moment and then sleep
// in the kernel: back-to-back jobs (the stages of a step) meet in well under a
// microsecond, and a team with nothing to do uses no CPU. Nothing is locked or
// allocated per job.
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
    // The calling thread and threads - 1 workers. The workers start with the
    // calling thread's floating-point environment (rounding, precision), with
    // no flag raised.
    explicit WorkerTeam(int threads);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    int Threads() const { return threads_; }

    // Calls job(share) for share = 0 .. shares - 1 at once, share 0 on the
    // calling thread, and returns when every share has returned. 1 <= shares <=
    // Threads(). The job must not throw. One Run at a time, from one thread.
    template <class Job>
    void Run(int shares, Job& job) {
        RunErased(shares, &job, [](void* j, int share) { (*static_cast<Job*>(j))(share); });
    }

    // For the shares of a job: returns once every share of the Run has called
    // it as often. Writes before it are seen by every share after it.
    void Sync();

    // How many workers are asleep or about to sleep, waiting for the next job.
    int SleepingWorkers() const;

private:
    using Call = void (*)(void*, int);

    // One worker's mailbox, on a cache line of its own.
    struct alignas(64) Mailbox {
        std::atomic<std::uint32_t> posted{0};
        std::atomic<int> sleepers{0};
    };

    void RunErased(int shares, void* job, Call call);
    void Work(int member);

    const int threads_;
    std::unique_ptr<Mailbox[]> mailboxes_;  // [1 .. threads - 1]
    std::unique_ptr<std::thread[]> workers_;
    std::fenv_t environment_;

    // The job of the current Run: written before the workers are posted, read
    // by them after.
    void* job_ = nullptr;
    Call call_ = nullptr;
    int shares_ = 0;
    bool stopping_ = false;

    // The barrier.
    alignas(64) std::atomic<int> arrived_{0};
    alignas(64) std::atomic<std::uint32_t> generation_{0};
    std::atomic<int> syncSleepers_{0};
};

}  // namespace korvelan
