// SPDX-License-Identifier: MIT
// Fitting a live plot's chart to its curve: the axes, the title and the line,
// for ordinary and awkward curves, and when the axes stay or are fitted anew.
#include "view/fit_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace korvelan {
namespace {

const Extended80 kNan = std::numeric_limits<Extended80>::quiet_NaN();
const Extended80 kInf = std::numeric_limits<Extended80>::infinity();
const std::string kTimes = "\xC3\x97 ";
// A value changing in its 19th digit.
const Extended80 kCm[] = {2.5922962793631440924L, 2.5922962793631440934L, 2.5922962793631440944L};

// A font whose every character is 7 pixels wide, with lines 15 pixels apart.
LabelMetrics FixedFont() {
    return {15, 7,
            [](const std::string& label) { return 7.0 * static_cast<double>(label.size()); }};
}

// Values at passes 0, 100, 200, ...
std::vector<PlotPoint> EveryHundred(std::initializer_list<Extended80> values) {
    std::vector<PlotPoint> points;
    for (const Extended80 v : values)
        points.push_back({static_cast<std::int64_t>(points.size()) * 100, v});
    return points;
}

ChartData Data(std::vector<PlotPoint> points, AxisScale scale = AxisScale::Linear) {
    ChartData data;
    data.points = std::move(points);
    data.area = {400, 300};
    data.scale = scale;
    data.xLabels = data.yLabels = FixedFont();
    data.caption = "Energy";
    return data;
}

// The labels are the numbers of the places they mark, in order, and the
// axis runs from the first to the last.
void ExpectTicksLabelTheirPlaces(const AxisShown& axis, const std::string& prefix = "") {
    ASSERT_GE(axis.ticks.size(), 2u);
    for (const AxisShown::Tick& tick : axis.ticks) {
        ASSERT_EQ(tick.label.substr(0, prefix.size()), prefix);
        EXPECT_EQ(std::stod(tick.label.substr(prefix.size())), tick.at) << tick.label;
    }
    EXPECT_EQ(axis.low, axis.ticks.front().at);
    EXPECT_EQ(axis.high, axis.ticks.back().at);
}

struct CurveCase {
    const char* name;
    std::vector<PlotPoint> points;
    AxisScale scale;
    // What the chart shows: its title and the left axis's, and the line in
    // the axes' drawn units (nothing where the table cannot say it plainly).
    std::string title;
    std::string yTitle;
    std::vector<double> ys;
    std::size_t drawn;  // points of the line
    // The pass axis spans at least these.
    double firstPass, lastPass;
};

const CurveCase kCurves[] = {
    {"normal",
     EveryHundred({1, 3, 2, 5, 4}),
     AxisScale::Linear,
     "Energy",
     "",
     {1, 3, 2, 5, 4},
     5,
     0,
     400},
    {"negative",
     EveryHundred({-0.5L, -0.25L, 0.25L}),
     AxisScale::Linear,
     "Energy",
     "",
     {-0.5, -0.25, 0.25},
     3,
     0,
     200},
    // A flat curve gets room of its own size about it.
    {"flat", EveryHundred({7, 7, 7}), AxisScale::Linear, "Energy", "", {7, 7, 7}, 3, 0, 200},
    // Changes in the 19th digit are drawn from an offset the chart's title
    // names.
    {"narrow",
     EveryHundred({kCm[0], kCm[1], kCm[2]}),
     AxisScale::Linear,
     "Energy<br>" + kTimes + "1e-18 + 2.5922962793631440924",
     "",
     {0, static_cast<double>((kCm[1] - kCm[0]) * 1e18L),
      static_cast<double>((kCm[2] - kCm[0]) * 1e18L)},
     3,
     0,
     200},
    // Beyond a double's range, drawn in units of 1e2000.
    {"huge",
     EveryHundred({1e2000L, 2e2000L, 3e2000L}),
     AxisScale::Linear,
     "Energy",
     kTimes + "1e2000",
     {1, 2, 3},
     3,
     0,
     200},
    {"tiny",
     EveryHundred({1e-17L, 2e-17L, 3e-17L}),
     AxisScale::Linear,
     "Energy",
     kTimes + "1e-17",
     {1, 2, 3},
     3,
     0,
     200},
    // What cannot be drawn is named; the pass axis still spans it.
    {"nan and inf",
     EveryHundred({kNan, 1, kInf, -kInf, 2, kNan}),
     AxisScale::Linear,
     "Energy (not drawn: -inf, inf, NaN)",
     "",
     {1, 2},
     2,
     0,
     500},
    {"only nan",
     EveryHundred({kNan, kNan}),
     AxisScale::Linear,
     "Energy (not drawn: NaN)",
     "",
     {},
     0,
     0,
     100},
    // Log10 of the size; a drift of 0 has no place on a log axis.
    {"log",
     EveryHundred({0, 1e-6L, -1e-4L, 1e-2L}),
     AxisScale::Log,
     "Energy",
     "|drift|",
     {-6, -4, -2},
     3,
     0,
     300},
    {"log of zeros", EveryHundred({0, 0}), AxisScale::Log, "Energy", "", {}, 0, 0, 100},
    {"log of inf",
     EveryHundred({0, -kInf, 1e-3L}),
     AxisScale::Log,
     "Energy (not drawn: inf)",
     "|drift|",
     {-3},
     1,
     0,
     200},
    // One point: the pass axis reaches one further.
    {"one sample", {{300, 4}}, AxisScale::Linear, "Energy", "", {4}, 1, 300, 301},
    {"no samples", {}, AxisScale::Linear, "Energy", "", {}, 0, 0, 1},
};

class FitChartCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(FitChartCurve, AxesTitleAndLine) {
    const CurveCase& c = GetParam();
    ChartFit fit;
    StartChart(fit, PassUnit::Pass, TickValues::Any);
    const ChartUpdate update = FitChart(fit, Data(c.points, c.scale));

    ASSERT_TRUE(update.title && update.line);
    EXPECT_EQ(*update.title, c.title);
    const std::vector<ChartPoint>& line = *update.line;
    ASSERT_EQ(line.size(), c.drawn);
    EXPECT_EQ(update.marker, c.drawn == 1);
    for (std::size_t i = 0; i < c.ys.size(); ++i) EXPECT_NEAR(line[i].y, c.ys[i], 1e-9) << i;

    // An axis is shown anew only when it has something to fit.
    EXPECT_EQ(update.x.has_value(), !c.points.empty());
    EXPECT_EQ(update.y.has_value(), c.drawn > 0);
    if (update.x) {
        ExpectTicksLabelTheirPlaces(*update.x);
        EXPECT_EQ(update.x->title, "pass");
    }
    if (update.y) {
        ExpectTicksLabelTheirPlaces(*update.y, c.scale == AxisScale::Log ? "1e" : "");
        EXPECT_EQ(update.y->title, c.yTitle);
    }
    EXPECT_LE(fit.x.Low(), c.firstPass);
    EXPECT_GE(fit.x.High(), c.lastPass);
    for (const ChartPoint& p : line) {
        EXPECT_GE(p.x, fit.x.Low());
        EXPECT_LE(p.x, fit.x.High());
        EXPECT_GE(p.y, fit.y.Low());
        EXPECT_LE(p.y, fit.y.High());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FitChartCurve, ::testing::ValuesIn(kCurves), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// The flags the run checks for faults stay as they were, however far out the
// values lie.
TEST(FitChart, LeavesTheFaultFlagsAsItFoundThem) {
    std::feclearexcept(FE_ALL_EXCEPT);
    ChartFit fit;
    FitChart(fit, Data(EveryHundred({1e-4900L, 1e4900L, -1e4900L, kNan, 0})));
    FitChart(fit, Data(EveryHundred({0, 1e-4900L, 1e4900L}), AxisScale::Log));
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

// Time along the bottom: pass x dt, on ticks that need not be whole.
TEST(FitChart, TimeAxis) {
    ChartFit fit;
    StartChart(fit, PassUnit::Time, TickValues::Any);
    ChartData data = Data(EveryHundred({1, 2, 3}));
    data.unit = PassUnit::Time;
    data.dt = 0.01L;
    const ChartUpdate update = FitChart(fit, data);
    ASSERT_TRUE(update.x && update.line);
    EXPECT_EQ(update.x->title, "time");
    EXPECT_LE(update.x->high, 10);
    EXPECT_GE(update.x->high, 2);
    EXPECT_NEAR((*update.line)[2].x, 2, 1e-12);
}

// A count's axis has whole-number ticks however small its chart; the log
// axis's ticks are whole powers of ten.
TEST(FitChart, CountsAndLogsTakeWholeTicks) {
    for (const AxisScale scale : {AxisScale::Linear, AxisScale::Log}) {
        ChartFit fit;
        ChartData data = Data(EveryHundred({1, 2, 3}));
        if (scale == AxisScale::Log) data.points = EveryHundred({1e-6L, 1e-5L, 1e-3L});
        data.values = scale == AxisScale::Log ? TickValues::Any : TickValues::Whole;
        data.scale = scale;
        data.area = {400, 2000};
        const ChartUpdate update = FitChart(fit, data);
        ASSERT_TRUE(update.y);
        for (const AxisShown::Tick& tick : update.y->ticks)
            EXPECT_EQ(tick.at, std::round(tick.at)) << tick.label;
    }
}

// The axes stay while the data lie on them and fill a quarter of them; the
// pass axis leaves room for the passes to come when they outgrow it.
TEST(FitChart, AxesStayUntilTheDataLeaveThem) {
    ChartFit fit;
    StartChart(fit, PassUnit::Pass, TickValues::Any);
    std::vector<PlotPoint> points = EveryHundred({1, 2, 3, 4, 5});
    ASSERT_TRUE(FitChart(fit, Data(points)).x);
    EXPECT_EQ(fit.passEnd, 400);  // fitted to passes already made: just them
    const PlotAxis x = fit.x, y = fit.y;

    points[2].value = 2.5L;
    const ChartUpdate same = FitChart(fit, Data(points));
    EXPECT_FALSE(same.x);
    EXPECT_FALSE(same.y);
    EXPECT_EQ(fit.x, x);
    EXPECT_EQ(fit.y, y);
    EXPECT_NEAR((*same.line)[2].y, 2.5, 1e-12);

    // Outgrown: half as much again.
    points.push_back({1000, 50});
    const ChartUpdate grown = FitChart(fit, Data(points));
    ASSERT_TRUE(grown.x && grown.y);
    EXPECT_EQ(fit.passEnd, 1500);
    EXPECT_GE(fit.x.High(), 1500);
    EXPECT_GE(fit.y.High(), 50);
}

// A new size of the plot area changes the ticks, never the passes shown.
TEST(FitChart, ANewSizeKeepsThePassesShown) {
    ChartFit fit;
    std::vector<PlotPoint> points = EveryHundred({1, 2, 3, 4, 5});
    FitChart(fit, Data(points));
    points.push_back({1000, 5});
    FitChart(fit, Data(points));
    ASSERT_EQ(fit.passEnd, 1500);

    ChartData narrow = Data(points);
    narrow.area = {120, 80};
    const ChartUpdate update = FitChart(fit, narrow);
    EXPECT_EQ(fit.passEnd, 1500);
    EXPECT_EQ(fit.fittedArea, (PlotArea{120, 80}));
    ASSERT_TRUE(update.x);
    EXPECT_LT(update.x->ticks.size(), 6u);
    EXPECT_GE(update.x->high, 1500);

    // An empty area (a hidden chart) is no new size.
    ChartData hidden = Data(points);
    hidden.area = {};
    EXPECT_FALSE(FitChart(fit, hidden).x);
    EXPECT_EQ(fit.fittedArea, (PlotArea{120, 80}));
}

// Starting anew shows both axes from 0 to 1 at once and forgets the fit.
TEST(FitChart, StartChartForgetsTheFit) {
    ChartFit fit;
    FitChart(fit, Data(EveryHundred({1, 2, 3})));
    ASSERT_TRUE(fit.passesFitted);
    const ChartUpdate update = StartChart(fit, PassUnit::Time, TickValues::Whole);
    ASSERT_TRUE(update.x && update.y);
    EXPECT_FALSE(update.title);
    EXPECT_FALSE(update.line);
    EXPECT_EQ(update.x->title, "time");
    EXPECT_EQ(update.y->title, "");
    EXPECT_EQ(update.x->low, 0);
    EXPECT_EQ(update.x->high, 1);
    EXPECT_EQ(update.y->low, 0);
    EXPECT_EQ(update.y->high, 1);
    EXPECT_EQ(update.y->ticks.size(), 2u);  // whole ticks only: 0 and 1
    EXPECT_FALSE(fit.passesFitted);
    EXPECT_TRUE(fit.fittedArea.Empty());
}

// The bottom axis is renamed even when its ticks stay.
TEST(FitChart, RenamesThePassAxis) {
    ChartFit fit;
    StartChart(fit, PassUnit::Pass, TickValues::Any);
    ChartData data = Data({});
    data.unit = PassUnit::Time;
    const ChartUpdate update = FitChart(fit, data);
    ASSERT_TRUE(update.x);
    EXPECT_EQ(update.x->title, "time");
    EXPECT_FALSE(FitChart(fit, data).x);
}

// The title says why a watched quantity is not conserved, then the factor
// too long for the axis.
TEST(FitChart, TitleSaysWhyNotConserved) {
    ChartFit fit;
    ChartData data = Data(EveryHundred({kCm[0], kCm[1], kCm[2]}));
    data.notConserved = "Cool";
    EXPECT_EQ(*FitChart(fit, data).title,
              "Energy<br>not conserved: Cool<br>" + kTimes + "1e-18 + 2.5922962793631440924");
}

// More points than the chart has columns are drawn as each column's lowest
// and highest: fewer points, the extremes kept.
TEST(FitChart, ThinsALongCurveKeepingItsExtremes) {
    std::vector<PlotPoint> points;
    for (int i = 0; i < 5000; ++i) points.push_back({i, std::sin(i / 100.0L)});
    points[1234].value = 9;
    points[4321].value = -9;
    ChartFit fit;
    ChartData data = Data(points);
    data.area = {200, 300};
    const ChartUpdate update = FitChart(fit, data);
    const std::vector<ChartPoint>& line = *update.line;
    EXPECT_LE(line.size(), 2 * 200u + 2);
    EXPECT_GE(line.size(), 200u);
    const auto [low, high] =
        std::minmax_element(line.begin(), line.end(),
                            [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
    EXPECT_EQ(high->x, 1234);
    EXPECT_EQ(low->x, 4321);
}

TEST(FitToLength, VerticalTakesALineAndAHalfPerTick) {
    const struct {
        double length;
        int most;
    } cases[] = {{0, 2}, {30, 2}, {45, 3}, {100, 5}, {150, 7}, {1000, kMostTicks}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const PlotAxis fit =
            FitToLength(0, 1000, TickValues::Any, c.length, AxisRun::Vertical, FixedFont());
        EXPECT_EQ(fit, PlotAxis(0, 1000, c.most, false));
    }
    EXPECT_EQ(FitToLength(0, 3, TickValues::Whole, 1000, AxisRun::Vertical, FixedFont()),
              PlotAxis(0, 3, kMostTicks, true));
}

// Along a horizontal axis the most ticks whose widest label and a gap of two
// characters fit between two of them.
TEST(FitToLength, HorizontalKeepsTheLabelsApart) {
    const LabelMetrics font = FixedFont();
    const auto room = [&](const PlotAxis& fit) {
        double widest = 0;
        for (int i = 0; i < fit.TickCount(); ++i)
            widest = std::max(widest, font.advance(fit.TickLabel(i)));
        return (fit.TickCount() - 1) * (widest + 2 * font.averageCharWidth);
    };
    for (const double length : {60.0, 150.0, 300.0, 600.0, 2000.0}) {
        SCOPED_TRACE(length);
        int most = kMostTicks;
        while (most > 2 && room(PlotAxis(0, 123456, most, true)) > length) --most;
        const PlotAxis fit =
            FitToLength(0, 123456, TickValues::Whole, length, AxisRun::Horizontal, font);
        EXPECT_EQ(fit, PlotAxis(0, 123456, most, true));
        if (most > 2) {
            EXPECT_LE(room(fit), length);
        }
    }
}

TEST(ShowAxis, TitleCarriesTheFactorWhereItFits) {
    const PlotAxis plain(0, 10, 6, false), scaled(1e-17L, 3e-17L, 6, false),
        offset(2.5922962793631440924L, 2.5922962793631440944L, 6, false);
    const std::string offsetFactor = offset.Factor();
    ASSERT_TRUE(offset.HasOffset());
    const struct {
        const PlotAxis& fit;
        const char* name;
        AxisRun run;
        std::string title;
    } cases[] = {
        {plain, "pass", AxisRun::Horizontal, "pass"},
        {scaled, "", AxisRun::Vertical, kTimes + "1e-17"},
        {scaled, "|drift|", AxisRun::Vertical, "|drift|  " + kTimes + "1e-17"},
        {offset, "pass", AxisRun::Horizontal, "pass  " + offsetFactor},
        // Too long for a vertical axis: the chart's title carries it.
        {offset, "", AxisRun::Vertical, ""},
    };
    for (const auto& c : cases) {
        const AxisShown shown = ShowAxis(c.fit, c.name, c.run);
        EXPECT_EQ(shown.title, c.title);
        ExpectTicksLabelTheirPlaces(shown);
    }
    const AxisShown log =
        ShowAxis(PlotAxis(-6, -2, 5, true), "|drift|", AxisRun::Vertical, AxisScale::Log);
    ASSERT_EQ(log.ticks.size(), 5u);
    EXPECT_EQ(log.ticks.front().label, "1e-6");
    EXPECT_EQ(log.ticks.back().label, "1e-2");
}

}  // namespace
}  // namespace korvelan
