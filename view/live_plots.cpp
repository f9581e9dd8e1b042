// SPDX-License-Identifier: MIT
// The live plots sampled from the world, and their CSV.
#include "view/live_plots.h"

#include <algorithm>

#include "core/number_text.h"
#include "core/quiet_faults.h"

namespace korvelan {

void LivePlots::Sample(const World& world, const StepSettings& settings, std::int64_t pass) {
    QuietFaults quiet;
    // Taken before the loop because the quantity functions read their values from s; PlotSample
    // only refers to it and to the world, so it must not outlive this call.
    const ConservationWatch::Sample s = watch_.Take(world, settings, pass);
    const PlotSample sample{world, s, cmFresh_};
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        // A quantity without a value leaves a gap in its curve instead of a zero, so curves can
        // hold different passes.
        if (const auto value = kPlotQuantities[q].value(sample)) curves_[q].Append(pass, *value);
    }
    // Tested before sampled_ is set, so only the first sample after a Clear moves firstPass_.
    if (!sampled_) firstPass_ = pass;
    sampled_ = true;
    lastPass_ = pass;
    dt_ = world.Dt;
    ++version_;
}

void LivePlots::AfterPass(const World& world, const StepSettings& settings, std::int64_t pass) {
    watch_.AfterPass(world, settings, pass);
    // The pass updated the centre-of-mass tool's values.
    cmFresh_ = true;
}

void LivePlots::Clear() {
    for (PlotCurve& curve : curves_) curve.Clear();
    sampled_ = false;
    watch_.Reset();
    cmFresh_ = false;
    // Neither counter is reset, so a reader that remembers an old number sees that the data
    // changed.
    ++version_;
    ++generation_;
}

std::string LivePlots::Csv() const {
    std::string csv = "pass";
    std::array<std::vector<PlotPoint>, kPlotQuantityCount> points;
    std::vector<std::int64_t> passes;
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        (csv += ',') += kPlotQuantities[q].column;
        points[q] = curves_[q].Points();
        for (const PlotPoint& p : points[q]) passes.push_back(p.pass);
    }
    csv += '\n';
    // std::unique drops only adjacent duplicates, hence the sort. Curves with points at 0, 2 and
    // at 0, 3 give the rows 0, 2, 3.
    std::sort(passes.begin(), passes.end());
    passes.erase(std::unique(passes.begin(), passes.end()), passes.end());

    // One cursor per curve. A cursor moves only when its point's pass is the row's, which relies
    // on Points() giving strictly ascending passes.
    std::array<std::size_t, kPlotQuantityCount> next{};
    for (std::int64_t pass : passes) {
        csv += std::to_string(pass);
        for (int q = 0; q < kPlotQuantityCount; ++q) {
            csv += ',';
            if (next[q] < points[q].size() && points[q][next[q]].pass == pass) {
                csv += FormatExact(points[q][next[q]].value);
                ++next[q];
            }
        }
        csv += '\n';
    }
    return csv;
}

}  // namespace korvelan
