// SPDX-License-Identifier: MIT
#include "core/worker_team.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>

#include "core/fault_flags.h"

namespace korvelan {

namespace {

using Clock = std::chrono::steady_clock;

// How a waiting thread waits: it spins for a few microseconds (the stages of
// one step end within that of each other), then yields its core to any thread
// that wants it (a member that was preempted, on a loaded machine), and sleeps
// in the kernel once the wait is longer than the gap between two steps of a
// running world. That gap is a window pass's drawing, its listing and its live
// plots, up to a few hundred microseconds: a worker asleep in it would be woken
// at every step, and waking a thread can take longer than the step (over
// 100 us on a virtual machine), so the yielding lasts well beyond it.
constexpr auto kSpinTime = std::chrono::microseconds(5);
constexpr auto kYieldTime = std::chrono::microseconds(2000);

// Waits until value is no longer old. sleepers counts the threads asleep on
// value, so that Publish makes a system call only when someone sleeps.
void AwaitChange(const std::atomic<std::uint32_t>& value, std::uint32_t old,
                 std::atomic<int>& sleepers) {
    const Clock::time_point start = Clock::now();
    for (unsigned n = 1; value.load(std::memory_order_acquire) == old; ++n) {
        if (n % 64 != 0) {
            __builtin_ia32_pause();
            continue;
        }
        const auto waited = Clock::now() - start;
        if (waited < kSpinTime) continue;
        if (waited < kYieldTime) {
            std::this_thread::yield();
            continue;
        }
        // Announce the sleep before the last look at value; Publish changes
        // value before it looks at sleepers. With both in one total order
        // (seq_cst) either the sleeper sees the change or the publisher sees
        // the sleeper.
        sleepers.fetch_add(1, std::memory_order_seq_cst);
        while (value.load(std::memory_order_seq_cst) == old) value.wait(old);
        sleepers.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
}

void Publish(std::atomic<std::uint32_t>& value, std::atomic<int>& sleepers) {
    value.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers.load(std::memory_order_seq_cst) != 0) value.notify_all();
}

}  // namespace

int UsableCores() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

namespace {

// A part's word: the stage, the next chunk and the end of the part. A stage's
// word: the stage, its number of parts and of members.
std::uint64_t Pack(std::uint32_t epoch, int high, int low) {
    return std::uint64_t{epoch} << 32 | static_cast<std::uint64_t>(high) << 16 |
           static_cast<std::uint64_t>(low);
}
std::uint32_t EpochOf(std::uint64_t word) {
    return static_cast<std::uint32_t>(word >> 32);
}
int HighOf(std::uint64_t word) {
    return static_cast<int>((word >> 16) & 0xffff);
}
int LowOf(std::uint64_t word) {
    return static_cast<int>(word & 0xffff);
}
constexpr std::uint64_t kOneChunk = std::uint64_t{1} << 16;

}  // namespace

WorkerTeam::WorkerTeam(int threads)
    : threads_(threads < 1 ? 1 : threads),
      workers_(new std::thread[threads_]),
      parts_(new Part[kMaxParts]) {
    std::fegetenv(&environment_);
    // Signals are the program's business, not the workers': they start with
    // every signal blocked, so that Ctrl+C reaches the thread that handles it.
    sigset_t all, callers;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &callers);
    for (int member = 1; member < threads_; ++member) {
        workers_[member] = std::thread(&WorkerTeam::Work, this, member);
    }
    ::pthread_sigmask(SIG_SETMASK, &callers, nullptr);
}

WorkerTeam::~WorkerTeam() {
    stopping_.store(true, std::memory_order_release);
    Publish(epoch_, sleepers_);
    for (int member = 1; member < threads_; ++member) workers_[member].join();
}

void WorkerTeam::SetDelayForTests(Delay delay, void* context) {
    delay_ = delay;
    delayContext_ = context;
}

bool WorkerTeam::RunErased(const Stage& stage, void* job, Call call) {
    const int parts = std::clamp(stage.parts, 1, kMaxParts);
    const int members = std::clamp(stage.members, 1, threads_);
    const int chunks = stage.bounds[parts] - stage.bounds[0];
    if (members == 1) {
        for (int chunk = stage.bounds[0]; chunk < stage.bounds[parts]; ++chunk) {
            call(job, 0, chunk);
        }
        return false;
    }
    // Nobody works on the stage before its parts are published, and the
    // last one is over: no worker holds an uncounted chunk of it.
    const std::uint32_t epoch = epoch_.load(std::memory_order_relaxed) + 1;
    job_.store(job, std::memory_order_relaxed);
    call_.store(call, std::memory_order_relaxed);
    raised_.store(false, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    for (int k = 0; k < parts; ++k) {
        parts_[k].next.store(Pack(epoch, stage.bounds[k], stage.bounds[k + 1]),
                             std::memory_order_release);
    }
    stage_.store(Pack(epoch, parts, members), std::memory_order_release);
    Publish(epoch_, sleepers_);

    const int others = chunks - TakeChunks(0, epoch, parts, job, call);
    // Only chunks in progress are left: spin, and let a preempted worker have
    // this core if it shares it.
    const Clock::time_point start = Clock::now();
    for (unsigned n = 1; done_.load(std::memory_order_acquire) != others; ++n) {
        __builtin_ia32_pause();
        if (n % 64 == 0 && Clock::now() - start > kSpinTime) std::this_thread::yield();
    }
    return raised_.load(std::memory_order_relaxed);
}

int WorkerTeam::TakeChunks(int member, std::uint32_t epoch, int parts, void* job, Call call) {
    int taken = 0;
    for (int k = 0; k < parts; ++k) {
        Part& part = parts_[(member + k) % parts];
        std::uint64_t word = part.next.load(std::memory_order_acquire);
        for (;;) {
            // A newer stage: this one is over, so this member took none of it.
            if (EpochOf(word) != epoch) return taken;
            if (HighOf(word) >= LowOf(word)) break;
            if (member != 0 && delay_ != nullptr) delay_(delayContext_, member);
            if (part.next.compare_exchange_weak(word, word + kOneChunk, std::memory_order_acq_rel,
                                                std::memory_order_acquire)) {
                call(job, member, HighOf(word));
                ++taken;
                word = part.next.load(std::memory_order_acquire);
            }
        }
    }
    return taken;
}

void WorkerTeam::Work(int member) {
    // Named for top -H and debuggers (at most 15 characters).
    ::pthread_setname_np(::pthread_self(), "korvelan-step");
    std::fesetenv(&environment_);
    ClearFaults();
    std::uint32_t seen = 0;
    for (;;) {
        AwaitChange(epoch_, seen, sleepers_);
        if (stopping_.load(std::memory_order_acquire)) return;
        const std::uint64_t stage = stage_.load(std::memory_order_acquire);
        seen = EpochOf(stage);
        if (member >= LowOf(stage)) continue;
        // The job of this stage while a chunk of it is left: the next stage's
        // job is written only once every chunk of this one is done.
        void* const job = job_.load(std::memory_order_relaxed);
        const Call call = call_.load(std::memory_order_relaxed);
        const int taken = TakeChunks(member, seen, HighOf(stage), job, call);
        if (taken == 0) continue;
        // The stage cannot end before these chunks are counted, so the flags
        // are reported first.
        if (FaultRaised()) {
            raised_.store(true, std::memory_order_relaxed);
            ClearFaults();
        }
        done_.fetch_add(taken, std::memory_order_release);
    }
}

int WorkerTeam::SleepingWorkers() const {
    return sleepers_.load(std::memory_order_relaxed);
}

}  // namespace korvelan
