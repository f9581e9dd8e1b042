// SPDX-License-Identifier: MIT
// When the live plots take a sample during a run: at whole multiples of a
// pass interval of 1, 2, 5, 10, 20, 50, ... passes, the smallest that keeps
// sampling at one sample a display frame or fewer. Whole multiples keep the
// samples evenly spaced in passes, so a curve is not aliased by the frame
// rate and the plots' CSV has an even pass column.
#pragma once

#include <cstdint>
#include <string>

namespace korvelan {

inline constexpr double kDisplayFramesPerSecond = 60;

// The smallest interval of the 1-2-5 series with at most `framesPerSecond`
// samples a second at `passesPerSecond`; 1 for a rate that is not a positive
// number.
std::int64_t SampleInterval(double passesPerSecond,
                            double framesPerSecond = kDisplayFramesPerSecond);

// "every pass", "every 20 passes"
std::string SampleIntervalText(std::int64_t interval);

// Measures the pass rate of a run from the passes it is told of and keeps the
// interval that suits it.
class SamplePace {
public:
    // A new run: the rate is measured anew from here, the interval stays.
    void Start(std::int64_t pass, std::int64_t nanoseconds);
    // Pass `pass` was made at `nanoseconds` on a steady clock: true when it
    // is one to sample.
    bool Due(std::int64_t pass, std::int64_t nanoseconds);
    std::int64_t Interval() const { return interval_; }
    void Reset() { *this = SamplePace{}; }

private:
    std::int64_t interval_ = 1;
    bool started_ = false;
    bool measured_ = false;  // the interval comes from a measured rate
    std::int64_t fromPass_ = 0;
    std::int64_t fromNs_ = 0;
};

// How long the plot window waits between two redraws during a run: 200 ms,
// or longer when a redraw (its charts brought up to date and painted) costs
// more than a fortieth of that, so that the plots never take more than about
// 2.5% of the time from the passes; at most 2 s. A negative cost counts as 0.
inline constexpr std::int64_t kPlotRefreshMs = 200;
inline constexpr std::int64_t kSlowestPlotRefreshMs = 2000;
std::int64_t PlotRefreshInterval(std::int64_t redrawNanoseconds);

}  // namespace korvelan
