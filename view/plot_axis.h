// SPDX-License-Identifier: MIT
// How a curve's values lie on a chart's axis: its ticks, their labels and
// the scale and offset of the drawn numbers.
#pragma once

#include <cstdint>
#include <string>

#include "core/extended.h"

namespace korvelan {

// How a curve's values lie on a chart's axis. A chart draws doubles, and
// takes a range narrower than about 1e-12 for an empty one: it keeps its old
// tick labels and draws no line. So the values are drawn as
// (value - offset) / 10^exponent, which puts tiny and huge values (beyond a
// double's range too) and the small changes of a large value on ticks of a
// few digits. The ticks are whole multiples of a round step (1, 2 or 5 times a
// power of ten), and their labels are exact decimals.
class PlotAxis {
public:
    PlotAxis() = default;
    // Ticks around the finite `low` <= `high`, at most `maxTicks` (2 or more)
    // of them, whole numbers only when `whole`. A single value gets room of
    // its own size around it (1 at zero or when whole).
    PlotAxis(Extended80 low, Extended80 high, int maxTicks, bool whole);

    int TickCount() const { return ticks_; }
    // The i-th tick, 0 the lowest, in drawn units and as its label there.
    double Tick(int i) const;
    std::string TickLabel(int i) const;
    double Low() const { return Tick(0); }
    double High() const { return Tick(ticks_ - 1); }
    // What the drawn numbers stand for, for a title: "" when they are the
    // values, else "× 1e-17", "+ 2700" or "× 1e-19 + 2.5922962793631440924"
    // (value = drawn × 1e-19 + 2.59...).
    std::string Factor() const;
    bool HasOffset() const { return offset_ != 0; }
    // A value in drawn units. It may raise the overflow and inexact flags:
    // callers keep the status flags (QuietFaults) around a batch.
    double Drawn(Extended80 value) const {
        return static_cast<double>((value - offset_) * scale_[0] * scale_[1]);
    }
    // True when [low, high] lies on the axis and fills a quarter of it at
    // least: then the axis can stay as it is.
    bool Holds(Extended80 low, Extended80 high) const;

    friend bool operator==(const PlotAxis&, const PlotAxis&) = default;

private:
    Extended80 offset_ = 0;
    int exponent_ = 0;  // drawn = (value - offset) / 10^exponent_
    // 10^-exponent_ in two halves, so that neither leaves the range of
    // Extended80 for the tiniest or the largest values.
    Extended80 scale_[2] = {1, 1};
    // Tick i is (first_ + i) * step_ * 10^stepExponent_ in drawn units.
    std::int64_t first_ = 0;
    int step_ = 1;
    int stepExponent_ = 0;
    int ticks_ = 2;
};

}  // namespace korvelan
