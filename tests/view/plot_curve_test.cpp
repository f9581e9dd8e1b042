// SPDX-License-Identifier: MIT
// The live plots' bounded curves.
#include "view/plot_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace korvelan {
namespace {

std::vector<PlotPoint> Numbered(std::initializer_list<Extended80> values) {
    std::vector<PlotPoint> points;
    for (Extended80 v : values) points.push_back({static_cast<std::int64_t>(points.size()), v});
    return points;
}

TEST(MinMaxMerge, KeepsEachRunsLowestAndHighestInPassOrder) {
    const std::vector<PlotPoint> merged = MinMaxMerge(Numbered({3, 1, 4, 1, 5, 9, 2, 6, 5, 3}), 4);
    // Runs 3 1 4 1 | 5 9 2 6 | 5 3; on a tie the first point stands for the run.
    const std::vector<PlotPoint> want = {{1, 1}, {2, 4}, {5, 9}, {6, 2}, {8, 5}, {9, 3}};
    EXPECT_EQ(merged, want);
    // A flat run keeps one point.
    EXPECT_EQ(MinMaxMerge(Numbered({7, 7, 7, 7}), 4), (std::vector<PlotPoint>{{0, 7}}));
}

TEST(MinMaxMerge, KeepsNanAsTheHighest) {
    const Extended80 nan = std::numeric_limits<Extended80>::quiet_NaN();
    const std::vector<PlotPoint> merged = MinMaxMerge(Numbered({2, nan, -1, 5}), 4);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].pass, 1);
    EXPECT_TRUE(std::isnan(merged[0].value));
    EXPECT_EQ(merged[1], (PlotPoint{2, -1}));
}

// An hours-long run: the curve stays bounded, in pass order, as dense at its
// start as at its end, and its every extreme, a one-pass spike and a NaN
// included, is still there.
TEST(PlotCurve, StaysBoundedAndLosesNoExtreme) {
    PlotCurve curve;
    const std::int64_t passes = 1'000'000;
    for (std::int64_t pass = 0; pass < passes; ++pass) {
        Extended80 value = std::sin(static_cast<Extended80>(pass) / 1000);
        if (pass == 123'457) value = 40;
        if (pass == 654'321) value = -30;
        if (pass == 777'777) value = std::numeric_limits<Extended80>::quiet_NaN();
        curve.Append(pass, value);
        if (pass % 1000 == 0) {
            ASSERT_LE(curve.Points().size(), kPlotCapacity);
        }
    }
    const std::vector<PlotPoint> points = curve.Points();
    EXPECT_GT(points.size(), kPlotCapacity / 3);
    const auto early = std::count_if(points.begin(), points.end(),
                                     [&](const PlotPoint& p) { return p.pass < passes / 2; });
    const auto late = static_cast<std::ptrdiff_t>(points.size()) - early;
    EXPECT_LT(early, 2 * late);
    EXPECT_LT(late, 2 * early);
    EXPECT_TRUE(
        std::is_sorted(points.begin(), points.end(),
                       [](const PlotPoint& a, const PlotPoint& b) { return a.pass < b.pass; }));
    const auto has = [&](std::int64_t pass) {
        return std::any_of(points.begin(), points.end(),
                           [&](const PlotPoint& p) { return p.pass == pass; });
    };
    EXPECT_TRUE(has(123'457));
    EXPECT_TRUE(has(654'321));
    EXPECT_TRUE(has(777'777));
}

}  // namespace
}  // namespace korvelan
