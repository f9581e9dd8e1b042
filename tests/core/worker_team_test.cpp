// SPDX-License-Identifier: MIT
// The engine's worker team: every chunk of a stage runs once, a stage sees
// what the one before it wrote, a worker held up between chunks holds up
// nothing, workers start with the caller's floating-point state and report
// their flags, and an idle team sleeps.
#include "core/worker_team.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/extended.h"
#include "core/fault_flags.h"

namespace korvelan {
namespace {

constexpr int kTeam = 4;

// A stage of `chunks` chunks in `parts` even parts.
struct EvenStage {
    EvenStage(int chunks, int parts, int members) : bounds(parts + 1) {
        for (int k = 0; k <= parts; ++k) bounds[k] = chunks * k / parts;
        stage = {bounds.data(), parts, members};
    }
    std::vector<int> bounds;
    WorkerTeam::Stage stage;
};

// Every chunk once, on members below the stage's, each member on one thread
// of its own and member 0 on the caller's; whether a worker takes part depends
// on whether it is free in time.
TEST(WorkerTeam, RunsEveryChunkOnceOnTheStagesMembers) {
    WorkerTeam team(kTeam);
    EXPECT_EQ(team.Threads(), kTeam);
    struct Case {
        int chunks, parts, members;
    };
    for (const Case c : {Case{1, 1, 1}, Case{7, 2, 2}, Case{100, 4, 4}, Case{100, 5, 3},
                         Case{3, 4, 4}, Case{0, 2, 2}}) {
        for (int run = 0; run < 200; ++run) {
            const EvenStage even(c.chunks, c.parts, c.members);
            std::vector<std::atomic<int>> calls(c.chunks);
            std::array<std::atomic<std::thread::id>, kTeam> thread{};
            std::atomic<bool> sameThread{true}, knownMember{true};
            auto job = [&](int member, int chunk) {
                calls[chunk].fetch_add(1);
                if (member < 0 || member >= c.members) {
                    knownMember.store(false);
                    return;
                }
                std::thread::id none{};
                if (!thread[member].compare_exchange_strong(none, std::this_thread::get_id()) &&
                    none != std::this_thread::get_id()) {
                    sameThread.store(false);
                }
            };
            EXPECT_FALSE(team.Run(even.stage, job));
            const std::string name = std::to_string(c.chunks) + " chunks in " +
                                     std::to_string(c.parts) + " parts for " +
                                     std::to_string(c.members) + " members";
            for (int chunk = 0; chunk < c.chunks; ++chunk) {
                ASSERT_EQ(calls[chunk].load(), 1) << name << ", chunk " << chunk;
            }
            ASSERT_TRUE(knownMember) << name;
            ASSERT_TRUE(sameThread) << name;
            const std::thread::id caller = thread[0].load();
            if (caller != std::thread::id{}) {
                ASSERT_EQ(caller, std::this_thread::get_id()) << name;
            }
        }
    }
}

// Each chunk of a stage writes its cell, and every chunk of the next reads all
// of them. Many stages back to back, with fewer members than threads between
// them, as the steps of a world come.
TEST(WorkerTeam, AStageSeesWhatTheOneBeforeItWrote) {
    WorkerTeam team(kTeam);
    constexpr int kChunks = 16;
    std::array<std::uint64_t, kChunks> cell{};
    std::atomic<bool> allSeen{true};
    for (std::uint64_t run = 1; run <= 3000; ++run) {
        const int members = 1 + static_cast<int>(run % kTeam);
        const EvenStage even(kChunks, members, members);
        auto write = [&](int, int chunk) { cell[chunk] = run; };
        auto read = [&](int, int) {
            std::uint64_t sum = 0;
            for (const std::uint64_t value : cell) sum += value;
            if (sum != kChunks * run) allSeen.store(false);
        };
        team.Run(even.stage, write);
        team.Run(even.stage, read);
    }
    EXPECT_TRUE(allSeen);
}

// Each of three chunks waits inside until all three have started, so each of
// three members takes one.
struct Rendezvous {
    std::atomic<int> started{0};
    void Meet() {
        started.fetch_add(1);
        while (started.load() < 3) std::this_thread::yield();
    }
};

// A worker that the host keeps from running between two chunks (here: a delay
// that lasts until the test ends it) misses the stages: the caller does their
// chunks alone.
TEST(WorkerTeam, AWorkerHeldUpBetweenChunksHoldsUpNoStage) {
    WorkerTeam team(2);
    std::atomic<bool> released{false};
    std::atomic<int> held{0};
    struct Hold {
        std::atomic<bool>* released;
        std::atomic<int>* held;
    } hold{&released, &held};
    team.SetDelayForTests(
        [](void* context, int) {
            auto& h = *static_cast<Hold*>(context);
            h.held->fetch_add(1);
            while (!h.released->load()) std::this_thread::yield();
        },
        &hold);
    const EvenStage even(64, 2, 2);
    // The worker is held as soon as it tries for a chunk.
    std::atomic<int> calls{0};
    auto job = [&](int, int) { calls.fetch_add(1); };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (held.load() == 0 && std::chrono::steady_clock::now() < limit) team.Run(even.stage, job);
    ASSERT_EQ(held.load(), 1);
    const int before = calls.load();
    for (int run = 0; run < 1000; ++run) team.Run(even.stage, job);
    EXPECT_EQ(calls.load() - before, 64 * 1000);
    EXPECT_EQ(held.load(), 1);
    released.store(true);
    team.SetDelayForTests(nullptr, nullptr);
}

// The flags are per thread: workers start with none raised, whatever the
// caller had, and with the caller's rounding mode; a flag a worker raises is
// reported by Run and cleared. Signals such as Ctrl+C are left to the
// program's own thread.
TEST(WorkerTeam, WorkersStartWithTheCallersRoundingNoFlagsAndNoSignals) {
    const int rounding = std::fegetround();
    std::fesetround(FE_UPWARD);
    std::feraiseexcept(FE_DIVBYZERO | FE_OVERFLOW);
    {
        WorkerTeam team(3);
        const EvenStage even(3, 3, 3);
        std::array<int, 3> modes{};
        std::array<bool, 3> raised{}, interruptible{};
        Rendezvous rendezvous;
        auto job = [&](int member, int) {
            rendezvous.Meet();
            modes[member] = std::fegetround();
            raised[member] = FaultRaised();
            sigset_t mask;
            ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            interruptible[member] = sigismember(&mask, SIGINT) == 0;
        };
        EXPECT_FALSE(team.Run(even.stage, job));
        for (int member = 0; member < 3; ++member) EXPECT_EQ(modes[member], FE_UPWARD) << member;
        EXPECT_TRUE(raised[0]);  // the caller's own flags stay its own
        EXPECT_FALSE(raised[1]);
        EXPECT_FALSE(raised[2]);
        EXPECT_TRUE(interruptible[0]);
        EXPECT_FALSE(interruptible[1]);
        EXPECT_FALSE(interruptible[2]);

        Rendezvous again;
        auto divide = [&](int member, int) {
            again.Meet();
            if (member == 2) std::feraiseexcept(FE_DIVBYZERO);
        };
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(team.Run(even.stage, divide));
        EXPECT_FALSE(FaultRaised());
        Rendezvous clean;
        auto nothing = [&](int member, int) {
            clean.Meet();
            raised[member] = FaultRaised();
        };
        EXPECT_FALSE(team.Run(even.stage, nothing));
        EXPECT_FALSE(raised[2]) << "the worker's flag was not cleared";
    }
    std::fesetround(rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
}

double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Workers spin only for a moment after a stage and then sleep: a team that
// has nothing to do for a third of a second uses almost no CPU, and wakes for
// the next stage.
TEST(WorkerTeam, AnIdleTeamSleepsAndWakesAgain) {
    WorkerTeam team(3);
    const EvenStage even(3, 3, 3);
    std::atomic<int> calls{0};
    auto job = [&](int, int) { calls.fetch_add(1); };
    team.Run(even.stage, job);
    // However long the spin takes on a busy machine, both workers end asleep.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (team.SleepingWorkers() < 2 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(team.SleepingWorkers(), 2);
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double idle = ProcessCpuSeconds() - before;
    EXPECT_LT(idle, 0.03) << "two workers idle for 0.3 s used " << idle << " s of CPU";
    Rendezvous rendezvous;
    auto meet = [&](int, int) { rendezvous.Meet(); };
    team.Run(even.stage, meet);  // needs both workers awake
    EXPECT_EQ(calls.load(), 3);
}

TEST(UsableCores, FollowsTheAffinityMask) {
    cpu_set_t saved;
    ASSERT_EQ(::sched_getaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(UsableCores(), CPU_COUNT(&saved));
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(UsableCores(), 1);
    ASSERT_EQ(::sched_setaffinity(0, sizeof saved, &saved), 0);
}

}  // namespace
}  // namespace korvelan
