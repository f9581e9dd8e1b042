// SPDX-License-Identifier: MIT
// The live plots' bounded curves.
#include "view/plot_buffer.h"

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

namespace korvelan {
namespace {

// Two gravons 5 apart, then the same world emptied: the radius of gyration and
// the smallest distance have no point at the second pass.
TEST(LivePlots, SampleTheDiagnosticsAndWriteThemAsCsv) {
    World world;
    world.Present[2] = world.Present[5] = 1;
    world.X[2] = 1, world.Y[2] = 2, world.Z[2] = 2;
    world.V[2] = 1, world.U[2] = 2, world.W[2] = 2;
    world.X[5] = 4, world.Y[5] = 6, world.Z[5] = 2;
    // Energy weighted by A: 2 * 9 / 2, and no pair term with A 0 at slot 5.
    world.A[2] = 2;
    world.CmVectorLength = 0.1L;
    world.CmSpeed = 7;
    LivePlots plots;
    const std::uint64_t empty = plots.Version();
    const StepSettings settings{ForceLaw::E, false, true};
    plots.Sample(world, settings, 10);
    EXPECT_TRUE(plots.Has(10));
    EXPECT_FALSE(plots.Has(11));
    world.Present[2] = world.Present[5] = 0;
    plots.Sample(world, settings, 11);
    EXPECT_NE(plots.Version(), empty);
    const char* header =
        "pass,kinetic_energy,momentum,gyration_radius,min_distance,present,cm_distance,"
        "cm_speed,energy,energy_drift,weighted_momentum\n";
    EXPECT_EQ(plots.Csv(), std::string(header) +
                               "10,4.5,3,2.5,5,2,0.100000000000000000001,7,9,0,6\n"
                               "11,0,0,,,0,0.100000000000000000001,7,0,-1,0\n");
    const std::uint64_t generation = plots.Generation();
    plots.Clear();
    EXPECT_NE(plots.Generation(), generation);
    EXPECT_FALSE(plots.Has(11));
    EXPECT_EQ(plots.Csv(), header);
}

// A new world's first sample has no centre-of-mass values: they are the last
// world's until a pass measures the new one. Its energy is the drift's start.
TEST(LivePlots, FirstSampleOfANewWorldCarriesNothingOfTheLast) {
    World world;
    world.Present[1] = 1;
    world.A[1] = 1;
    world.V[1] = 2;
    world.CmVectorLength = 0.25L;
    world.CmSpeed = 3;
    LivePlots plots;
    const StepSettings settings;
    plots.Sample(world, settings, 4);
    plots.Clear();
    world.V[1] = 4;
    plots.Sample(world, settings, 0);
    world.CmVectorLength = 0.5L;
    plots.AfterPass(world, settings, 1);
    plots.Sample(world, settings, 1);
    EXPECT_EQ(plots.Csv(),
              "pass,kinetic_energy,momentum,gyration_radius,min_distance,present,cm_distance,"
              "cm_speed,energy,energy_drift,weighted_momentum\n"
              "0,8,4,0,,1,,,8,0,4\n"
              "1,8,4,0,,1,0.5,3,8,0,4\n");
    EXPECT_EQ(plots.FirstPass(), 0);
    EXPECT_EQ(plots.LastPass(), 1);
}

}  // namespace
}  // namespace korvelan

namespace korvelan {
namespace {

struct AxisCase {
    const char* name;
    Extended80 low, high;
    int maxTicks;
    bool whole;
    std::vector<std::string> labels;  // empty: not checked
    const char* factor;               // nullptr: not checked
};

// Hand-worked fits: the round step is the first of 1, 2, 5 times a power of
// ten at least the range over maxTicks - 1; values of more than a few digits
// are drawn in units of the largest tick's power of ten.
const AxisCase kAxisCases[] = {
    // The ring's |momentum|: the chart once kept 0..1 for it.
    {"Tiny",
     5.58785009585234059076e-20L,
     2.08101734760907527973e-17L,
     6,
     false,
     {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5"},
     "\xC3\x97 1e-17"},
    {"StartsAtZero",
     0,
     0.9e-20L,
     6,
     false,
     {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"},
     "\xC3\x97 1e-20"},
    {"BeyondDouble",
     1.2e400L,
     2.9e400L,
     6,
     false,
     {"1.0", "1.5", "2.0", "2.5", "3.0"},
     "\xC3\x97 1e400"},
    {"Subnormal",
     1.2e-4940L,
     2.9e-4940L,
     6,
     false,
     {"1.0", "1.5", "2.0", "2.5", "3.0"},
     "\xC3\x97 1e-4940"},
    {"ConstantCount", 7, 7, 6, true, {"6", "7", "8"}, ""},
    {"ConstantZero", 0, 0, 6, false, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}, ""},
    // A tenth more would be beyond the largest Extended80: the room goes below
    // (above for the negative one) instead.
    {"ConstantNearTheLargest",
     std::numeric_limits<Extended80>::max() * 0.95L,
     std::numeric_limits<Extended80>::max() * 0.95L,
     6,
     false,
     {},
     "\xC3\x97 1e4932"},
    {"ConstantNearTheLowest",
     -std::numeric_limits<Extended80>::max() * 0.95L,
     -std::numeric_limits<Extended80>::max() * 0.95L,
     6,
     false,
     {},
     "\xC3\x97 1e4932"},
    // Zero is "0.0", never "-0.0".
    {"AcrossZero", -0.25L, 0.33L, 7, false, {"-0.4", "-0.2", "0.0", "0.2", "0.4"}, ""},
    {"TwoTicks", 0.3L, 0.7L, 2, false, {"0", "1"}, ""},
    {"Passes", 0, 30000, 6, true, {"0", "10000", "20000", "30000"}, ""},
    {"MillionsOfPasses", 0, 3.3e6L, 6, true, {"0", "1", "2", "3", "4"}, "\xC3\x97 1e6"},
    // Changes in the 19th digit: drawn from an offset, computed in Extended80.
    {"SmallChangesOfALargeValue",
     2.5922962793631440924L,
     2.5922962793631440924L + 1e-18L,
     6,
     false,
     {},
     nullptr},
    {"WholeRange",
     -std::numeric_limits<Extended80>::max(),
     std::numeric_limits<Extended80>::max(),
     6,
     false,
     {},
     "\xC3\x97 1e4932"},
};

class PlotAxisFit : public ::testing::TestWithParam<AxisCase> {};

TEST_P(PlotAxisFit, TicksCoverTheValuesWithExactLabels) {
    const AxisCase& c = GetParam();
    const PlotAxis axis(c.low, c.high, c.maxTicks, c.whole);
    std::vector<std::string> labels;
    for (int i = 0; i < axis.TickCount(); ++i) {
        labels.push_back(axis.TickLabel(i));
        // The label is the tick's own decimal.
        EXPECT_EQ(std::stod(labels.back()), axis.Tick(i)) << labels.back();
    }
    if (!c.labels.empty()) {
        EXPECT_EQ(labels, c.labels);
    }
    if (c.factor) {
        EXPECT_EQ(axis.Factor(), c.factor);
    }
    EXPECT_GE(axis.TickCount(), 2);
    EXPECT_LE(axis.TickCount(), c.maxTicks);
    // The values lie on the axis, which is wide enough for a chart to draw.
    EXPECT_LE(axis.Low(), axis.Drawn(c.low));
    EXPECT_GE(axis.High(), axis.Drawn(c.high));
    EXPECT_GT(axis.High() - axis.Low(), 1e-6);
    EXPECT_TRUE(axis.Holds(c.low, c.high) || c.low == c.high);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotAxisFit, ::testing::ValuesIn(kAxisCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value that changes in its 19th digit: the offset carries the leading
// digits, the drawn numbers the change, which a double alone would lose.
TEST(PlotAxis, DrawsSmallChangesOfALargeValueFromAnOffset) {
    const Extended80 low = 2.5922962793631440924L, high = low + 1e-18L;
    const PlotAxis axis(low, high, 6, false);
    const std::string factor = axis.Factor();
    EXPECT_EQ(factor.rfind("\xC3\x97 1e-18 + 2.59229627936314409", 0), 0u) << factor;
    EXPECT_DOUBLE_EQ(axis.Drawn(high) - axis.Drawn(low), static_cast<double>((high - low) * 1e18L));
    // The offset as printed and the drawn number give the value back.
    const Extended80 offset = std::strtold(factor.substr(factor.find('+') + 2).c_str(), nullptr);
    EXPECT_NEAR(static_cast<double>((offset + axis.Drawn(high) * 1e-18L - high) * 1e18L), 0, 1e-9);
}

TEST(PlotAxis, HoldsWhileTheValuesLieOnItAndFillAQuarter) {
    const PlotAxis axis(5.58785009585234059076e-20L, 2.08101734760907527973e-17L, 6, false);
    EXPECT_TRUE(axis.Holds(0, 2.5e-17L));
    EXPECT_TRUE(axis.Holds(1e-17L, 1.7e-17L));
    EXPECT_FALSE(axis.Holds(0, 2.6e-17L));
    EXPECT_FALSE(axis.Holds(-1e-19L, 1e-17L));
    EXPECT_FALSE(axis.Holds(1e-17L, 1.1e-17L));
    EXPECT_FALSE(axis.Holds(0, 1e300L));
}

}  // namespace
}  // namespace korvelan
