// SPDX-License-Identifier: MIT
// The live plots' sample interval.
#include "view/sample_pace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace korvelan {
namespace {

TEST(SampleInterval, SmallestOfTheSeriesWithinOneSampleAFrame) {
    const struct {
        double passesPerSecond;
        std::int64_t interval;
    } cases[] = {
        {0, 1},
        {-5, 1},
        {NAN, 1},
        {10, 1},
        {60, 1},
        {61, 2},
        {120, 2},
        {121, 5},
        {300, 5},
        {301, 10},
        {1200, 20},
        {1201, 50},
        {5000, 100},
        {59'999, 1000},
        {60'001, 2000},
        {1e7, 200'000},
        {INFINITY, std::int64_t{1} << 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passesPerSecond);
        const std::int64_t interval = SampleInterval(c.passesPerSecond);
        if (c.interval == (std::int64_t{1} << 60)) {
            EXPECT_GE(interval, c.interval);  // capped, never a loop without end
        } else {
            EXPECT_EQ(interval, c.interval);
        }
    }
    EXPECT_EQ(SampleInterval(1000, 10), 100);
}

TEST(SampleInterval, Text) {
    EXPECT_EQ(SampleIntervalText(1), "every pass");
    EXPECT_EQ(SampleIntervalText(20), "every 20 passes");
}

constexpr std::int64_t kMs = 1'000'000;

// A run of `rate` passes a second from `pass`, `seconds` long: the passes
// the pace samples.
std::vector<std::int64_t> PassesAt(SamplePace& pace, std::int64_t& pass, std::int64_t& now,
                                   int rate, double seconds) {
    std::vector<std::int64_t> sampled;
    const auto passes = static_cast<std::int64_t>(rate * seconds);
    const std::int64_t step = 1'000'000'000 / rate;
    for (std::int64_t n = 0; n < passes; ++n) {
        ++pass;
        now += step;
        if (pace.Due(pass, now)) sampled.push_back(pass);
    }
    return sampled;
}

TEST(SamplePace, SamplesWholeMultiplesOfTheIntervalTheRateNeeds) {
    SamplePace pace;
    std::int64_t pass = 0, now = 0;
    pace.Start(pass, now);
    // A new world's first passes are measured soon, at interval 1.
    const std::vector<std::int64_t> first = PassesAt(pace, pass, now, 2900, 0.06);
    EXPECT_EQ(pace.Interval(), 50);
    EXPECT_LE(first.size(), 150u);
    const std::vector<std::int64_t> sampled = PassesAt(pace, pass, now, 2900, 1);
    ASSERT_FALSE(sampled.empty());
    for (std::int64_t p : sampled) EXPECT_EQ(p % 50, 0) << p;
    // Evenly spaced: every multiple in the span is there.
    EXPECT_EQ(sampled.back() - sampled.front(), 50 * static_cast<std::int64_t>(sampled.size() - 1));
    // At most one sample a display frame.
    EXPECT_LE(static_cast<double>(sampled.size()), kDisplayFramesPerSecond * 1.0 + 1);
}

TEST(SamplePace, FollowsASlowerRateButNotARateNearAStep) {
    SamplePace pace;
    std::int64_t pass = 0, now = 0;
    PassesAt(pace, pass, now, 2900, 1.2);
    EXPECT_EQ(pace.Interval(), 50);
    PassesAt(pace, pass, now, 3100, 1.2);
    EXPECT_EQ(pace.Interval(), 100);
    // Back just below the step: the interval stays rather than switch back
    // and forth with the machine's load.
    PassesAt(pace, pass, now, 2900, 1.2);
    EXPECT_EQ(pace.Interval(), 100);
    // 100 a second: every other pass.
    PassesAt(pace, pass, now, 100, 1.2);
    EXPECT_EQ(pace.Interval(), 2);
    // A pause (a dialog) counts as a slow stretch; the rate is measured anew
    // at a new run.
    now += 5000 * kMs;
    pace.Start(pass, now);
    PassesAt(pace, pass, now, 100, 0.6);
    EXPECT_EQ(pace.Interval(), 2);
    pace.Reset();
    EXPECT_EQ(pace.Interval(), 1);
}

TEST(PlotRefreshInterval, KeepsTheRedrawsToAFortiethOfTheTime) {
    struct Case {
        std::int64_t redrawNs;
        std::int64_t intervalMs;
    };
    const Case cases[] = {
        {0, 200},
        {-5'000'000, 200},   // a clock that stepped back
        {5'000'000, 200},    // a cheap redraw: 200 ms as always
        {5'000'001, 200},    // 200.00004 ms, in whole ms
        {25'000'000, 1000},  // 25 ms: once a second is 2.5%
        {49'999'999, 1999},
        {50'000'000, 2000},  // at most 2 s, however slow
        {3'000'000'000, 2000},
        {INT64_MAX, 2000},  // no overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlotRefreshInterval(c.redrawNs), c.intervalMs) << c.redrawNs << " ns";
    }
}

}  // namespace
}  // namespace korvelan
