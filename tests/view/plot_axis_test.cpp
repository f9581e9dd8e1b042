// SPDX-License-Identifier: MIT
// The ticks and labels of a live plot's axis.
#include "view/plot_axis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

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
