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
    std::vector<PlotPoint> points = std::move(data.points);
    // More points than the chart is wide in pixels only cost drawing time:
    // the lowest and highest of each column's worth show the same.
    const std::size_t columns = std::max(64, static_cast<int>(area.width));
    if (points.size() > 2 * columns) points = MinMaxMerge(points, points.size() / columns + 1);

    // The drift spans decades as dt shrinks: on a log axis its size is drawn,
    // and a drift of exactly 0 (the first sample) has no place there.
    const bool log = data.scale == AxisScale::Log;
    // The pass axis spans the curve's samples, drawn or not, as the other
    // charts' do.
    const bool sampled = !points.empty();
    const Extended80 first = sampled ? points.front().pass : 0;
    const Extended80 last = sampled ? points.back().pass : 0;
    if (log) {
        std::vector<PlotPoint> sizes;
        sizes.reserve(points.size());
        for (const PlotPoint& p : points) {
            if (p.value != 0) sizes.push_back({p.pass, std::log10(std::fabs(p.value))});
        }
        points = std::move(sizes);
    }
    // Time is pass x dt; the pass axis's whole-number ticks do not apply.
    const bool time = data.unit == PassUnit::Time;
    const Extended80 perPass = time ? data.dt : 1;
    const std::string xName = UnitName(data.unit);

    // The finite extremes, and what cannot be drawn (the CSV keeps it).
    Extended80 low = 0, high = 0;
    bool finite = false, nan = false, plusInf = false, minusInf = false;
    for (const PlotPoint& p : points) {
        if (std::isnan(p.value)) {
            nan = true;
        } else if (std::isinf(p.value)) {
            (p.value > 0 ? plusInf : minusInf) = true;
        } else {
            if (!finite || p.value < low) low = p.value;
            if (!finite || p.value > high) high = p.value;
            finite = true;
        }
    }

    if (!sampled) {
        fit.passesFitted = false;
    } else {
        const bool resized = area != fit.fittedArea && !area.Empty();
        // The pass axis leaves room for the passes to come when they outgrow
        // it; fitted to passes already made, it takes just them. A new size
        // only changes the ticks: the span stays, so that charts whose labels
        // differ in width still show the same passes.
        const bool left = !fit.x.Holds(first * perPass, last * perPass);
        if (resized || left) {
            const bool growing = left && fit.passesFitted;
            const bool kept = !left && fit.passesFitted && fit.passEnd >= last;
            fit.passesFitted = true;
            if (first == last) {
                fit.passEnd = first + 1;
            } else if (growing) {
                fit.passEnd = first + 1.5L * (last - first);
            } else if (!kept) {
                fit.passEnd = last;
            }
            const PlotAxis x = FitToLength(first * perPass, fit.passEnd * perPass,
                                           time ? TickValues::Any : TickValues::Whole, area.width,
                                           AxisRun::Horizontal, data.xLabels);
            if (!(x == fit.x)) {
                fit.x = x;
                fit.xName = xName;
                update.x = ShowAxis(fit.x, xName, AxisRun::Horizontal);
            }
        }
        if (finite && (resized || !fit.y.Holds(low, high))) {
            const PlotAxis y = FitToLength(low, high, log ? TickValues::Whole : data.values,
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

    // The title names what is not drawn, a factor too long for the axis, and
    // why the quantity is not conserved.
    std::string undrawn;
    const std::pair<bool, const char*> kinds[] = {
        {minusInf, "-inf"}, {plusInf, "inf"}, {nan, "NaN"}};
    for (const auto& [missing, name] : kinds) {
        if (missing) undrawn += (undrawn.empty() ? "" : ", ") + std::string(name);
    }
    std::string title = data.caption;
    if (!undrawn.empty()) title += " (not drawn: " + undrawn + ")";
    if (data.notConserved) title += "<br>not conserved: " + *data.notConserved;
    if (fit.y.HasOffset()) title += "<br>" + fit.y.Factor();
    update.title = std::move(title);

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
