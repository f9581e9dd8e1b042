// SPDX-License-Identifier: MIT
// The pace of the window's runs: pass rate, Run Passes' count, Single Pass,
// the display frame.
#include "view/run_pace.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvelan {
namespace {

// Checks run pacing with clock values passed in as nanosecond counts, so no test sleeps or depends
// on the machine's speed. A run begins with BeginRun, which fixes the start of the pace and
// returns the run's own PassLimit. After a pass, NextPassDue says when the next one may start,
// while PassDone tells whether the count is used up. The wait, the right to start passes and the
// frame delay are static functions of their arguments alone.
constexpr std::int64_t kMs = 1'000'000;

TEST(RunPace, NextPassDueByWholePeriodsFromTheStartOfTheRun) {
    const struct {
        const char* what;
        int passesPerSecond;
        std::int64_t runStart;
        // The clock after each pass, and the due time of the next pass.
        std::vector<std::int64_t> passEnds;
        // Worked for 10 a second, a period of 100 ms: a pass ending at 201 ms is 101 ms behind its
        // due time of 100 ms, more than the one period allowed, so the next is due at 201 + 100 =
        // 301 ms.
        std::vector<std::int64_t> due;
    } cases[] = {
        {"full speed: due at once", 0, 0, {5, 7 * kMs}, {5, 7 * kMs}},
        {"10 a second, passes quick",
         10,
         0,
         {kMs, 101 * kMs, 203 * kMs},
         {100 * kMs, 200 * kMs, 300 * kMs}},
        {"a late pass does not shift the later ones",
         100,
         0,
         {12 * kMs, 20 * kMs},
         {10 * kMs, 20 * kMs}},
        // Up to 50 ms or one period behind, the run catches up.
        {"50 ms behind: catches up", 1000, 0, {51 * kMs}, {1 * kMs}},
        {"more than 50 ms behind: starts anew", 1000, 0, {52 * kMs}, {53 * kMs}},
        {"one period behind at 10 a second: catches up", 10, 0, {200 * kMs}, {100 * kMs}},
        {"more than a period behind: starts anew",
         10,
         0,
         {201 * kMs, 250 * kMs},
         {301 * kMs, 401 * kMs}},
        {"the pace starts with the run", 100, 7 * kMs, {8 * kMs}, {17 * kMs}},
        {"1000 a second", 1000, 0, {0, 0, 0}, {1 * kMs, 2 * kMs, 3 * kMs}},
        {"an odd rate rounds the period down", 3, 0, {0}, {333'333'333}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunPace pace;
        pace.SetPassesPerSecond(c.passesPerSecond);
        EXPECT_EQ(pace.PassesPerSecond(), c.passesPerSecond);
        pace.BeginRun(c.runStart);
        ASSERT_EQ(c.passEnds.size(), c.due.size());
        // NextPassDue moves the schedule on by one pass at each call, so it has to be called once
        // per pass and in order.
        for (std::size_t i = 0; i < c.passEnds.size(); ++i) {
            EXPECT_EQ(pace.NextPassDue(c.passEnds[i]), c.due[i]) << "pass " << i + 1;
        }
    }
}

TEST(RunPace, ASpeedChosenDuringARunTakesTheNextPass) {
    RunPace pace;
    pace.BeginRun(0);
    EXPECT_EQ(pace.NextPassDue(3 * kMs), 3 * kMs);
    // The run started long ago at full speed: its pace starts anew.
    pace.SetPassesPerSecond(10);
    EXPECT_EQ(pace.NextPassDue(400 * kMs), 500 * kMs);
    // Due 100 ms after the previous due time of 500 ms, not 100 ms after this pass's end at 410
    // ms.
    EXPECT_EQ(pace.NextPassDue(410 * kMs), 600 * kMs);
    pace.SetPassesPerSecond(0);
    EXPECT_EQ(pace.NextPassDue(420 * kMs), 420 * kMs);
}

// The remaining nanoseconds are rounded up: with 1,000,001 ns to go the wait is 2 ms, as 1 ms
// would end 1 ns too soon. A due time already reached or past gives 0, not a negative wait.
TEST(RunPace, WaitsAreWholeMillisecondsThatNeverEndEarly) {
    const struct {
        std::int64_t due, now;
        int ms;
    } cases[] = {
        {10 * kMs, 10 * kMs, 0},
        {10 * kMs, 11 * kMs, 0},
        {10 * kMs, 9 * kMs, 1},
        {10 * kMs, 9 * kMs + 1, 1},
        {10 * kMs, 9 * kMs - 1, 2},
        {100 * kMs, 0, 100},
        {1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.due << " at " << c.now);
        EXPECT_EQ(RunPace::WaitMs(c.due, c.now), c.ms);
    }
}

// PassDone is true just once, on the pass that brings the count to zero, so a caller must act on
// that result.
TEST(RunPace, RunPassesCountIsTakenByTheNextRunOnly) {
    RunPace pace;
    pace.LimitNextRun(3);
    PassLimit limited = pace.BeginRun(0);
    EXPECT_EQ(limited.Left(), 3);
    EXPECT_FALSE(limited.PassDone());
    EXPECT_FALSE(limited.PassDone());
    EXPECT_TRUE(limited.PassDone());
    // The count is done: a run that was not stopped by it goes on unlimited.
    EXPECT_FALSE(limited.PassDone());
    EXPECT_EQ(limited.Left(), 0);

    PassLimit untilStop = pace.BeginRun(0);
    // Left() is 0 both for a run without a limit and for a count that is used up, so it can't tell
    // the two apart.
    EXPECT_EQ(untilStop.Left(), 0);
    for (int pass = 0; pass < 1000; ++pass) ASSERT_FALSE(untilStop.PassDone());
}

TEST(RunPace, ACountOfOneEndsTheRunAfterItsFirstPass) {
    RunPace pace;
    pace.LimitNextRun(1);
    PassLimit limit = pace.BeginRun(0);
    EXPECT_TRUE(limit.PassDone());
}

TEST(RunPace, NestedRunsCountTheirOwnPasses) {
    RunPace pace;
    pace.LimitNextRun(5);
    PassLimit outer = pace.BeginRun(0);
    EXPECT_FALSE(outer.PassDone());
    pace.LimitNextRun(2);
    PassLimit inner = pace.BeginRun(0);
    EXPECT_FALSE(inner.PassDone());
    EXPECT_TRUE(inner.PassDone());
    // The inner run's two passes leave the outer count at 5 - 1 = 4.
    EXPECT_EQ(outer.Left(), 4);
}

TEST(RunPace, PassesAreStartedOnlyOnAStoppedWorld) {
    const struct {
        bool stopped, imageMode, may;
    } cases[] = {
        {true, false, true},
        {false, false, false},
        {true, true, false},
        {false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stopped " << c.stopped << ", image " << c.imageMode);
        EXPECT_EQ(RunPace::MayStartPasses(c.stopped, c.imageMode), c.may);
    }
}

// The delay is 16 ms less the whole milliseconds gone, and not below 0: after 15.5 ms, 15 count as
// gone and 1 remains. A negative time means that nothing has been shown yet, so there is no delay.
TEST(RunPace, TheScreenIsBroughtUpToDateOnceAFrame) {
    const struct {
        std::int64_t sinceNs;
        int delayMs;
    } cases[] = {
        {-1, 0},        // never yet
        {0, 16},        // just now: the rest of the frame
        {kMs - 1, 16},  // less than a whole millisecond gone
        {kMs, 15},        {15 * kMs + kMs / 2, 1}, {16 * kMs - 1, 1}, {16 * kMs, 0},  // a frame ago
        {1'000 * kMs, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sinceNs);
        EXPECT_EQ(RunPace::PresentDelayMs(c.sinceNs), c.delayMs);
    }
}

}  // namespace
}  // namespace korvelan
