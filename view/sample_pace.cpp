// SPDX-License-Identifier: MIT
// The live plots' sample interval.
#include "view/sample_pace.h"

#include <algorithm>
#include <cmath>

namespace korvelan {

namespace {

// The rate is measured over this long, so that one slow pass (a dialog, a
// busy machine) does not change the interval.
constexpr std::int64_t kMeasureNs = 500'000'000;
// But a new world's first measure comes soon: until then every pass is
// sampled, which at full speed costs as much as the passes themselves.
constexpr std::int64_t kFirstMeasureNs = 50'000'000;

std::int64_t NextInSeries(std::int64_t interval) {
    std::int64_t decade = 1;
    // Divides rather than multiplies, so that a decade near the top of the
    // range cannot overflow.
    while (interval / 10 >= decade) decade *= 10;
    const std::int64_t lead = interval / decade;
    return (lead == 1 ? 2 : lead == 2 ? 5 : 10) * decade;
}

}  // namespace

std::int64_t SampleInterval(double passesPerSecond, double framesPerSecond) {
    if (!(passesPerSecond > 0) || !(framesPerSecond > 0)) return 1;
    const double least = passesPerSecond / framesPerSecond;
    std::int64_t interval = 1;
    // Far beyond any pass rate: the loop always ends.
    while (interval < least && interval < (std::int64_t{1} << 60))
        interval = NextInSeries(interval);
    return interval;
}

std::int64_t PlotRefreshInterval(std::int64_t redrawNanoseconds) {
    // Redrawing for at most one part in kShare of the time.
    constexpr std::int64_t kShare = 40;
    const std::int64_t cost = std::max<std::int64_t>(redrawNanoseconds, 0);
    const std::int64_t ms = cost / 1'000'000 >= kSlowestPlotRefreshMs / kShare
                                ? kSlowestPlotRefreshMs
                                : cost * kShare / 1'000'000;
    return std::clamp(ms, kPlotRefreshMs, kSlowestPlotRefreshMs);
}

std::string SampleIntervalText(std::int64_t interval) {
    return interval == 1 ? "every pass" : "every " + std::to_string(interval) + " passes";
}

void SamplePace::Start(std::int64_t pass, std::int64_t nanoseconds) {
    started_ = true;
    fromPass_ = pass;
    fromNs_ = nanoseconds;
}

bool SamplePace::Due(std::int64_t pass, std::int64_t nanoseconds) {
    if (!started_) Start(pass, nanoseconds);
    const std::int64_t elapsed = nanoseconds - fromNs_;
    if (elapsed >= (measured_ ? kMeasureNs : kFirstMeasureNs)) {
        measured_ = true;
        const double rate =
            static_cast<double>(pass - fromPass_) * 1e9 / static_cast<double>(elapsed);
        const std::int64_t wanted = SampleInterval(rate);
        // Down only when the rate is well below the interval's limit, so a
        // rate near a step does not switch back and forth.
        if (wanted > interval_ || SampleInterval(rate * 1.5) < interval_) interval_ = wanted;
        Start(pass, nanoseconds);
    }
    return pass % interval_ == 0;
}

}  // namespace korvelan
