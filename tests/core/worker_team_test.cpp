// SPDX-License-Identifier: MIT
// The engine's worker team: every share runs once, on a thread of its own,
// meets the others at Sync, starts with the caller's floating-point state, and
// sleeps when there is nothing to do.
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
#include <set>
#include <thread>
#include <vector>

#include "core/extended.h"
#include "core/fault_flags.h"

namespace korvelan {
namespace {

constexpr int kTeam = 4;

TEST(WorkerTeam, RunsEveryShareOnceEachOnAThreadOfItsOwn) {
    WorkerTeam team(kTeam);
    EXPECT_EQ(team.Threads(), kTeam);
    for (int shares = 1; shares <= kTeam; ++shares) {
        std::array<std::thread::id, kTeam> ran{};
        std::array<int, kTeam> calls{};
        auto job = [&](int share) {
            ran[share] = std::this_thread::get_id();
            ++calls[share];
        };
        team.Run(shares, job);
        std::set<std::thread::id> threads;
        for (int share = 0; share < kTeam; ++share) {
            EXPECT_EQ(calls[share], share < shares ? 1 : 0) << shares << " shares";
            if (share < shares) threads.insert(ran[share]);
        }
        EXPECT_EQ(threads.size(), static_cast<std::size_t>(shares));
        EXPECT_EQ(ran[0], std::this_thread::get_id());  // share 0 is the caller's
    }
}

// Each share writes its own cells, meets the others, then reads all cells:
// after Sync every write before it is seen. Many runs back to back, with
// fewer shares than threads between them, as the steps of a world come.
TEST(WorkerTeam, SyncSeparatesStagesAcrossManyRuns) {
    WorkerTeam team(kTeam);
    std::array<std::uint64_t, kTeam> cell{};
    std::array<std::uint64_t, kTeam> sums{};
    std::atomic<bool> allSeen{true};
    for (std::uint64_t run = 1; run <= 3000; ++run) {
        const int shares = 1 + static_cast<int>(run % kTeam);
        auto job = [&](int share) {
            for (std::uint64_t stage = 0; stage < 3; ++stage) {
                cell[share] = run * 10 + stage;
                team.Sync();
                std::uint64_t sum = 0;
                for (int other = 0; other < shares; ++other) sum += cell[other];
                if (sum != shares * (run * 10 + stage)) allSeen.store(false);
                team.Sync();  // nobody writes the next stage's cell while others read
            }
            sums[share] += 1;
        };
        team.Run(shares, job);
    }
    EXPECT_TRUE(allSeen);
    EXPECT_EQ(sums[0], 3000u);
    EXPECT_EQ(sums[1], 3000u - 3000u / kTeam);  // shares >= 2 in three runs of four
}

// The flags are per thread: workers start with none raised, whatever the
// caller had, and with the caller's rounding mode. Signals such as Ctrl+C are
// left to the program's own thread.
TEST(WorkerTeam, WorkersStartWithTheCallersRoundingNoFlagsAndNoSignals) {
    const int rounding = std::fegetround();
    std::fesetround(FE_UPWARD);
    std::feraiseexcept(FE_DIVBYZERO | FE_OVERFLOW);
    {
        WorkerTeam team(3);
        std::array<int, 3> modes{};
        std::array<bool, 3> raised{}, interruptible{};
        auto job = [&](int share) {
            modes[share] = std::fegetround();
            raised[share] = FaultRaised();
            sigset_t mask;
            ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            interruptible[share] = sigismember(&mask, SIGINT) == 0;
        };
        team.Run(3, job);
        for (int share = 0; share < 3; ++share) EXPECT_EQ(modes[share], FE_UPWARD) << share;
        EXPECT_TRUE(raised[0]);  // the caller's own flags stay its own
        EXPECT_FALSE(raised[1]);
        EXPECT_FALSE(raised[2]);
        EXPECT_TRUE(interruptible[0]);
        EXPECT_FALSE(interruptible[1]);
        EXPECT_FALSE(interruptible[2]);
    }
    std::fesetround(rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
}

double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Workers spin only for a moment after a job and then sleep: a team that has
// nothing to do for a third of a second uses almost no CPU, and wakes for the
// next job.
TEST(WorkerTeam, AnIdleTeamSleepsAndWakesAgain) {
    WorkerTeam team(3);
    int calls = 0;
    std::atomic<int> workerCalls{0};
    auto job = [&](int share) {
        if (share == 0)
            ++calls;
        else
            workerCalls.fetch_add(1);
    };
    team.Run(3, job);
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
    team.Run(3, job);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(workerCalls.load(), 4);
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
