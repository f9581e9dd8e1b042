// SPDX-License-Identifier: MIT
// Fitting a live plot's chart to its curve: which ticks its axes take for the
// size of its plot area, when they stay and when they are fitted anew, the
// log axis of the energy drift, and the line in the axes' drawn units. The
// window only puts the result on its chart.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/extended.h"
#include "view/plot_axis.h"
#include "view/plot_curve.h"

namespace korvelan {

// Whether an axis's ticks may lie between whole numbers.
enum class TickValues : bool { Any, Whole };
// Which way an axis runs, and so how its tick labels stand apart: side by
// side along a horizontal one, one above another along a vertical one.
enum class AxisRun : bool { Horizontal, Vertical };
// A log axis draws log10 of the values, its ticks labelled "1e-6".
enum class AxisScale : bool { Linear, Log };
// What the bottom axis counts: passes, or time (pass x dt).
enum class PassUnit : bool { Pass, Time };

// How large the chart's font draws the tick labels, in pixels.
struct LabelMetrics {
    double lineSpacing = 0;
    double averageCharWidth = 0;
    std::function<double(const std::string&)> advance;  // the width of a label
};

// The most ticks (at most kMostTicks) whose labels stand apart along
// `length` pixels: a line and a half of text between two ticks of a vertical
// axis, the widest label and a gap between two of a horizontal one.
inline constexpr int kMostTicks = 11;
PlotAxis FitToLength(Extended80 low, Extended80 high, TickValues values, double length, AxisRun run,
                     const LabelMetrics& metrics);

// What an axis shows: its ticks with their labels, its range and its title.
struct AxisShown {
    struct Tick {
        std::string label;
        double at = 0;
        friend bool operator==(const Tick&, const Tick&) = default;
    };
    std::vector<Tick> ticks;
    double low = 0, high = 0;
    std::string title;
    friend bool operator==(const AxisShown&, const AxisShown&) = default;
};

// `fit` on an axis titled `name`. The title carries the axis's factor too,
// but on a vertical axis only a factor without an offset: one with an offset
// is too long for it, and the chart's title carries it.
AxisShown ShowAxis(const PlotAxis& fit, const std::string& name, AxisRun run,
                   AxisScale scale = AxisScale::Linear);

// The size of a chart's plot area in pixels; the default one is none yet.
struct PlotArea {
    double width = -1, height = -1;
    bool Empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PlotArea&, const PlotArea&) = default;
};

// What a chart's axes show and what they were fitted to.
struct ChartFit {
    PlotAxis x, y;
    PlotArea fittedArea;
    bool passesFitted = false;  // the pass axis was fitted to the curve's passes
    Extended80 passEnd = 0;     // and the last pass it was asked to reach
    std::string xName;          // the name the bottom axis was shown with
};

// One refresh of a chart: its curve and what it is drawn on.
struct ChartData {
    std::vector<PlotPoint> points;
    PlotArea area;
    TickValues values = TickValues::Any;  // the quantity's values are counts
    AxisScale scale = AxisScale::Linear;  // of the values, on the left axis
    PassUnit unit = PassUnit::Pass;
    Extended80 dt = 0;  // for time
    LabelMetrics xLabels, yLabels;
    // The chart's title, and why its quantity is not conserved, for one that
    // is watched and found not to be.
    std::string caption;
    std::optional<std::string> notConserved;
};

struct ChartPoint {
    double x = 0, y = 0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// What changes on the chart: the axes to show anew (none for one that
// stays), and the title and line when there is data to draw.
struct ChartUpdate {
    std::optional<AxisShown> x, y;
    std::optional<std::string> title;
    std::optional<std::vector<ChartPoint>> line;
    // A line of one point draws nothing: its marker shows it.
    bool marker = false;
};

// Both axes from 0 to 1, to be fitted anew at the next FitChart.
ChartUpdate StartChart(ChartFit& fit, PassUnit unit, TickValues values);

// Brings `fit` up to `data`. Every change of an axis lays its chart out anew,
// which costs more than drawing the line: an axis stays while the data lie on
// it and fill a quarter of it, unless the plot area changed size. Leaves the
// floating-point status flags as it found them.
ChartUpdate FitChart(ChartFit& fit, ChartData data);

}  // namespace korvelan
