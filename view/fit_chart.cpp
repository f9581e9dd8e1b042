// SPDX-License-Identifier: MIT
// Fitting a live plot's chart to its curve.
#include "view/fit_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/quiet_faults.h"

namespace korvelan {

namespace {

// The names the bottom axis is shown with.
const char* UnitName(PassUnit unit) {
    return unit == PassUnit::Time ? "time" : "pass";
}

// More points than the chart is wide in pixels only cost drawing time: the
// lowest and highest of each column's worth show the same.
std::vector<PlotPoint> Thinned(std::vector<PlotPoint> points, double width) {
    const std::size_t columns = std::max(64, static_cast<int>(width));
    if (points.size() > 2 * columns) return MinMaxMerge(points, points.size() / columns + 1);
    return points;
}

// log10 of each value's size. A value of exactly 0 (the drift's first
// sample) has no place on a log axis.
std::vector<PlotPoint> LogSizes(const std::vector<PlotPoint>& points) {
    std::vector<PlotPoint> sizes;
    sizes.reserve(points.size());
    for (const PlotPoint& p : points) {
        if (p.value != 0) sizes.push_back({p.pass, std::log10(std::fabs(p.value))});
    }
    return sizes;
}

// The finite extremes of a curve, and what cannot be drawn (the CSV keeps it).
struct Extremes {
    Extended80 low = 0, high = 0;
    bool finite = false, nan = false, plusInf = false, minusInf = false;
};
Extremes ExtremesOf(const std::vector<PlotPoint>& points) {
    Extremes e;
    for (const PlotPoint& p : points) {
        if (std::isnan(p.value)) {
            e.nan = true;
        } else if (std::isinf(p.value)) {
            (p.value > 0 ? e.plusInf : e.minusInf) = true;
        } else {
            if (!e.finite || p.value < e.low) e.low = p.value;
            if (!e.finite || p.value > e.high) e.high = p.value;
            e.finite = true;
        }
    }
    return e;
}

// The last pass the pass axis reaches, refitted for a curve from `first` to
// `last`: with room for the passes to come when they outgrew (`left`) an axis
// fitted to the curve; just the passes made when it was fitted to none; as it
// was when only the size changed, so that charts whose labels differ in
// width still show the same passes.
Extended80 PassEnd(const ChartFit& fit, Extended80 first, Extended80 last, bool left) {
    if (first == last) return first + 1;
    if (left && fit.passesFitted) return first + 1.5L * (last - first);
    if (!left && fit.passesFitted && fit.passEnd >= last) return fit.passEnd;
    return last;
}

// The chart's title names what is not drawn, why the quantity is not
// conserved, and a factor too long for the left axis.
std::string ChartTitle(const ChartData& data, const Extremes& e, const PlotAxis& y) {
    std::string undrawn;
    const std::pair<bool, const char*> kinds[] = {
        {e.minusInf, "-inf"}, {e.plusInf, "inf"}, {e.nan, "NaN"}};
    for (const auto& [missing, name] : kinds) {
        if (missing) undrawn += (undrawn.empty() ? "" : ", ") + std::string(name);
    }
    std::string title = data.caption;
    if (!undrawn.empty()) title += " (not drawn: " + undrawn + ")";
    if (data.notConserved) title += "<br>not conserved: " + *data.notConserved;
    if (y.HasOffset()) title += "<br>" + y.Factor();
    return title;
}

}  // namespace

PlotAxis FitToLength(Extended80 low, Extended80 high, TickValues values, double length, AxisRun run,
                     const LabelMetrics& metrics) {
    const bool whole = values == TickValues::Whole;
    if (run == AxisRun::Vertical) {
        const int ticks = 1 + static_cast<int>(length / (1.5 * metrics.lineSpacing));
        return PlotAxis(low, high, std::clamp(ticks, 2, kMostTicks), whole);
    }
    for (int ticks = kMostTicks;; --ticks) {
        PlotAxis fit(low, high, ticks, whole);
        double widest = 0;
        for (int i = 0; i < fit.TickCount(); ++i)
            widest = std::max(widest, metrics.advance(fit.TickLabel(i)));
        const double room = (fit.TickCount() - 1) * (widest + 2 * metrics.averageCharWidth);
        if (ticks == 2 || room <= length) return fit;
    }
}

AxisShown ShowAxis(const PlotAxis& fit, const std::string& name, AxisRun run, AxisScale scale) {
    AxisShown shown;
    shown.ticks.reserve(static_cast<std::size_t>(fit.TickCount()));
    const char* prefix = scale == AxisScale::Log ? "1e" : "";
    for (int i = 0; i < fit.TickCount(); ++i)
        shown.ticks.push_back({prefix + fit.TickLabel(i), fit.Tick(i)});
    shown.low = fit.Low();
    shown.high = fit.High();
    shown.title = name;
    const std::string factor = fit.Factor();
    if (!factor.empty() && (run == AxisRun::Horizontal || !fit.HasOffset()))
        shown.title += (shown.title.empty() ? "" : "  ") + factor;
    return shown;
}

ChartUpdate StartChart(ChartFit& fit, PassUnit unit, TickValues values) {
    fit = ChartFit{};
    fit.x = PlotAxis(0, 1, 6, unit == PassUnit::Pass);
    fit.y = PlotAxis(0, 1, 6, values == TickValues::Whole);
    fit.xName = UnitName(unit);
    ChartUpdate update;
    update.x = ShowAxis(fit.x, fit.xName, AxisRun::Horizontal);
    update.y = ShowAxis(fit.y, "", AxisRun::Vertical);
    return update;
}

ChartUpdate FitChart(ChartFit& fit, ChartData data) {
    // Values beyond a double's range are drawn scaled: what that raises is
    // the drawing's, not the run's.
    QuietFaults quiet;
    ChartUpdate update;
    const PlotArea area = data.area;
    std::vector<PlotPoint> points = Thinned(std::move(data.points), area.width);
    // The pass axis spans the curve's samples, drawn or not, as the other
    // charts' do.
    const bool sampled = !points.empty();
    const Extended80 first = sampled ? points.front().pass : 0;
    const Extended80 last = sampled ? points.back().pass : 0;
    // The drift spans decades as dt shrinks: on a log axis its size is drawn.
    const bool log = data.scale == AxisScale::Log;
    if (log) points = LogSizes(points);
    // Time is pass x dt; the pass axis's whole-number ticks do not apply.
    const bool time = data.unit == PassUnit::Time;
    const Extended80 perPass = time ? data.dt : 1;
    const std::string xName = UnitName(data.unit);
    const Extremes e = ExtremesOf(points);

    if (!sampled) {
        fit.passesFitted = false;
    } else {
        const bool resized = area != fit.fittedArea && !area.Empty();
        const bool left = !fit.x.Holds(first * perPass, last * perPass);
        if (resized || left) {
            fit.passEnd = PassEnd(fit, first, last, left);
            fit.passesFitted = true;
            const PlotAxis x = FitToLength(first * perPass, fit.passEnd * perPass,
                                           time ? TickValues::Any : TickValues::Whole, area.width,
                                           AxisRun::Horizontal, data.xLabels);
            if (!(x == fit.x)) {
                fit.x = x;
                fit.xName = xName;
                update.x = ShowAxis(fit.x, xName, AxisRun::Horizontal);
            }
        }
        if (e.finite && (resized || !fit.y.Holds(e.low, e.high))) {
            const PlotAxis y = FitToLength(e.low, e.high, log ? TickValues::Whole : data.values,
                                           area.height, AxisRun::Vertical, data.yLabels);
            if (!(y == fit.y)) {
                fit.y = y;
                update.y = ShowAxis(fit.y, log ? "|drift|" : "", AxisRun::Vertical, data.scale);
            }
        }
        if (!area.Empty()) fit.fittedArea = area;
    }
    if (fit.xName != xName) {
        fit.xName = xName;
        update.x = ShowAxis(fit.x, xName, AxisRun::Horizontal);
    }
    update.title = ChartTitle(data, e, fit.y);

    std::vector<ChartPoint> line;
    line.reserve(points.size());
    for (const PlotPoint& p : points) {
        if (std::isfinite(p.value))
            line.push_back({fit.x.Drawn(p.pass * perPass), fit.y.Drawn(p.value)});
    }
    update.marker = line.size() == 1;
    update.line = std::move(line);
    return update;
}

}  // namespace korvelan
