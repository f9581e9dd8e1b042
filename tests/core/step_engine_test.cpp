// SPDX-License-Identifier: MIT
// Engines as objects: each has its own settings, workspace and team, so two of
// them step two worlds at the same time without touching each other, and the
// window's calls (Step, RunPass, SetStepThreads) leave other engines alone.
#include "core/step_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/fault_flags.h"
#include "test_worlds.h"

namespace korvelan {
namespace {

using test::RandomWorld;
using test::SameState;

constexpr int kSteps = 40;

std::vector<World> ReferenceRun(World world, const StepSettings& settings, int steps) {
    std::vector<World> states;
    for (int n = 0; n < steps; ++n) {
        ReferenceStep(world, settings);
        states.push_back(world);
    }
    return states;
}

// Two engines, each with a team of its own, step two different worlds under
// two different laws on two threads at once; each must get the literal bits
// of every step. Run under ThreadSanitizer this also shows that the engines
// share no mutable state.
TEST(StepEngine, TwoEnginesStepTwoWorldsAtOnce) {
    struct Case {
        StepSettings settings;
        int threads;
        unsigned seed;
    };
    const Case cases[2] = {{{ForceLaw::PE, false, true}, 2, 11},
                           {{ForceLaw::PES, true, false}, 3, 12}};
    std::vector<World> expected[2];
    for (int k = 0; k < 2; ++k) {
        expected[k] = ReferenceRun(RandomWorld(cases[k].seed), cases[k].settings, kSteps);
    }
    bool matched[2] = {true, true};
    int firstMismatch[2] = {0, 0};
    auto run = [&](int k) {
        StepEngine engine(cases[k].settings);
        engine.SetThreads(cases[k].threads, 0);
        World world = RandomWorld(cases[k].seed);
        for (int n = 0; n < kSteps && matched[k]; ++n) {
            engine.Step(world);
            if (!SameState(expected[k][n], world)) {
                matched[k] = false;
                firstMismatch[k] = n + 1;
            }
        }
    };
    std::thread first(run, 0), second(run, 1);
    first.join();
    second.join();
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(matched[k]) << "engine " << k << ", step " << firstMismatch[k];
    }
}

// An engine's settings and thread count are its own: the window's calls
// change the window's engine only.
TEST(StepEngine, SettingsAreTheEnginesOwn) {
    StepEngine engine({ForceLaw::E, true, false}, 2);
    SetStepThreads(3, 0);
    World window = RandomWorld(5);
    Step(window, {ForceLaw::PES, false, true});
    SetStepThreads(1);
    EXPECT_EQ(engine.Threads(), 2);
    EXPECT_EQ(engine.Settings().law, ForceLaw::E);
    EXPECT_TRUE(engine.Settings().cool);
    EXPECT_FALSE(engine.Settings().blockade);
    EXPECT_EQ(DefaultEngine().Threads(), 1);

    World mine = RandomWorld(6), reference = RandomWorld(6);
    engine.Step(mine);
    ReferenceStep(reference, {ForceLaw::E, true, false});
    EXPECT_TRUE(SameState(reference, mine));
}

// A pass on an engine is the window's pass with the same settings.
TEST(StepEngine, PassIsThePassOfTheRunLoop) {
    for (bool listVelocities : {false, true}) {
        const StepSettings settings{ForceLaw::PE, false, true};
        StepEngine engine(settings, 2);
        World mine = RandomWorld(21, 3), window = RandomWorld(21, 3);
        mine.AnnihilationOn = window.AnnihilationOn = 1;
        mine.AnnihilationDistance = window.AnnihilationDistance = 0.5L;
        std::int32_t myCount = 7, windowCount = 7;
        for (int n = 0; n < 10; ++n) {
            engine.Pass(mine, listVelocities, myCount);
            RunPass(window, {settings, listVelocities}, windowCount);
        }
        EXPECT_EQ(myCount, 17);
        EXPECT_EQ(windowCount, 17);
        EXPECT_TRUE(SameState(window, mine)) << listVelocities;
    }
}

// A fault in one engine's step throws on its own thread and leaves the other
// engine, stepping at the same time, untouched: the flags are per thread.
TEST(StepEngine, AFaultStaysWithItsEngine) {
    World together =
        test::MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {2, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}});
    const StepSettings settings{ForceLaw::PE, false, false};
    const std::vector<World> expected = ReferenceRun(RandomWorld(31), settings, kSteps);
    bool threw = false, matched = true;
    std::thread faulting([&] {
        StepEngine engine(settings, 2);
        for (int n = 0; n < kSteps; ++n) {
            try {
                engine.Step(together);
            } catch (const ArithmeticFault&) {
                threw = true;
            }
        }
    });
    std::thread sound([&] {
        StepEngine engine(settings, 2);
        World world = RandomWorld(31);
        for (int n = 0; n < kSteps; ++n) {
            engine.Step(world);
            matched = matched && SameState(expected[n], world);
        }
    });
    faulting.join();
    sound.join();
    EXPECT_TRUE(threw);
    EXPECT_TRUE(matched);
}

// A team member that the host holds up while it holds a chunk: the others
// take the chunks it would have taken. (How many each takes depends on the
// load of the machine, so only the bits are checked.) Whoever computes what, every value is
// computed whole by one thread and every sum in slot order, so the bits are
// those of one thread, for every law and both Blockade settings.
TEST(StepEngine, UnevenSchedulesGiveTheSameBits) {
    constexpr int kAnyList = -1;
    struct Schedule {
        int threads;
        int slowMember;
        int slowList;  // 0 pairs, 1 sources, 2 ordered pairs, 3 movers
    };
    const Schedule schedules[] = {
        {2, 0, kAnyList}, {2, 1, kAnyList}, {3, 2, kAnyList}, {3, 0, 2}, {2, 1, 3},
    };
    struct Tally {
        int slowMember;
        int slowList;
        std::array<std::atomic<int>, 3> taken{};  // chunks per member
    };
    const ChunkHook hook = [](void* context, int member, int list, int) {
        auto& tally = *static_cast<Tally*>(context);
        tally.taken[member].fetch_add(1, std::memory_order_relaxed);
        if (member == tally.slowMember && (tally.slowList < 0 || tally.slowList == list)) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    };
    constexpr int kScheduleSteps = 6;
    for (ForceLaw law : kForceLaws) {
        for (bool blockade : {false, true}) {
            const StepSettings settings{law, false, blockade};
            const World start = RandomWorld(41 + static_cast<unsigned>(law), blockade ? 3 : 0);
            std::vector<World> expected;
            {
                StepEngine alone(settings);
                World world = start;
                for (int n = 0; n < kScheduleSteps; ++n) {
                    alone.Step(world);
                    expected.push_back(world);
                }
            }
            for (const Schedule& schedule : schedules) {
                const std::string name = std::string(ForceLawName(law)) +
                                         (blockade ? " blockade, " : ", ") +
                                         std::to_string(schedule.threads) + " threads, member " +
                                         std::to_string(schedule.slowMember) + " slow on list " +
                                         std::to_string(schedule.slowList);
                Tally tally{schedule.slowMember, schedule.slowList};
                StepEngine engine(settings);
                engine.SetThreads(schedule.threads, 0);
                engine.SetChunkHook(hook, &tally);
                World world = start;
                for (int n = 0; n < kScheduleSteps; ++n) {
                    engine.Step(world);
                    ASSERT_TRUE(SameState(expected[n], world))
                        << name << ", step " << n + 1
                        << "; chunks taken by member 0, 1, 2: " << tally.taken[0] << ", "
                        << tally.taken[1] << ", " << tally.taken[2];
                }
            }
        }
    }
}

}  // namespace
}  // namespace korvelan
