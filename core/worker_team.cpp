// SPDX-License-Identifier: MIT
#include "core/worker_team.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <chrono>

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

WorkerTeam::WorkerTeam(int threads)
    : threads_(threads < 1 ? 1 : threads),
      mailboxes_(new Mailbox[threads_]),
      workers_(new std::thread[threads_]) {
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
    stopping_ = true;
    for (int member = 1; member < threads_; ++member) {
        Publish(mailboxes_[member].posted, mailboxes_[member].sleepers);
    }
    for (int member = 1; member < threads_; ++member) workers_[member].join();
}

void WorkerTeam::RunErased(int shares, void* job, Call call) {
    if (shares > threads_) shares = threads_;
    if (shares < 1) shares = 1;
    shares_ = shares;  // Sync reads it, also when the job runs alone
    if (shares == 1) {
        call(job, 0);
        return;
    }
    job_ = job;
    call_ = call;
    // Only the members with a share are woken; the others keep sleeping and
    // never read the job.
    for (int member = 1; member < shares; ++member) {
        Publish(mailboxes_[member].posted, mailboxes_[member].sleepers);
    }
    call(job, 0);
    Sync();
}

void WorkerTeam::Sync() {
    const int shares = shares_;
    if (shares <= 1) return;
    // The generation cannot move on before this thread has arrived.
    const std::uint32_t generation = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == shares) {
        arrived_.store(0, std::memory_order_relaxed);
        Publish(generation_, syncSleepers_);
    } else {
        AwaitChange(generation_, generation, syncSleepers_);
    }
}

void WorkerTeam::Work(int member) {
    // Named for top -H and debuggers (at most 15 characters).
    ::pthread_setname_np(::pthread_self(), "korvelan-step");
    std::fesetenv(&environment_);
    std::feclearexcept(FE_ALL_EXCEPT);
    Mailbox& mailbox = mailboxes_[member];
    std::uint32_t seen = 0;
    for (;;) {
        AwaitChange(mailbox.posted, seen, mailbox.sleepers);
        ++seen;
        if (stopping_) return;
        call_(job_, member);
        // The Run's last Sync: after it the calling thread may post the next
        // job, so nothing of this one is read past here.
        Sync();
    }
}

int WorkerTeam::SleepingWorkers() const {
    int sleeping = 0;
    for (int member = 1; member < threads_; ++member) {
        sleeping += mailboxes_[member].sleepers.load(std::memory_order_relaxed);
    }
    return sleeping;
}

}  // namespace korvelan
