// SPDX-License-Identifier: MIT
// The points of a live plot's curve, bounded however long the run. Samples
// fall into buckets of equal sample counts, each kept as its lowest and its
// highest point; when there are too many buckets, neighbours merge in pairs
// and every bucket holds twice the samples. The curve keeps an even density
// over the whole run, and no extreme is ever lost.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/extended.h"
#include "core/world.h"

namespace korvelan {

struct PlotPoint {
    std::int64_t pass = 0;
    Extended80 value = 0;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

inline constexpr std::size_t kPlotCapacity = 10000;

// Each run of `group` neighbours (the last run may be shorter) becomes its
// lowest and its highest point, in pass order; a run whose lowest and highest
// are one point keeps just it. A NaN ranks above every number, so a broken
// value shows as the highest of its run.
std::vector<PlotPoint> MinMaxMerge(const std::vector<PlotPoint>& points, std::size_t group);

class PlotCurve {
public:
    // At most `capacity` points (two per bucket).
    explicit PlotCurve(std::size_t capacity = kPlotCapacity) : maxBuckets_(capacity / 2) {}

    // Samples come in pass order.
    void Append(std::int64_t pass, Extended80 value);
    void Clear();
    // Every bucket's lowest and highest point, in pass order.
    std::vector<PlotPoint> Points() const;

private:
    struct Bucket {
        PlotPoint low, high;
        std::size_t samples = 0;
    };
    std::size_t maxBuckets_;
    std::size_t samplesPerBucket_ = 1;
    std::vector<Bucket> buckets_;
};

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

// What the live plots show against the pass number.
enum PlotQuantity : int {
    kKineticEnergy,
    kMomentum,          // |total momentum|
    kGyration,          // radius of gyration
    kMinDistance,       // smallest pair distance
    kPresent,           // number of present gravons
    kCmDistance,        // the centre-of-mass tool's distance from the origin
    kCmSpeed,           // and its speed
    kEnergy,            // kinetic energy weighted by A, plus the pair potential
    kEnergyDrift,       // relative change of the energy since the run's first sample
    kWeightedMomentum,  // |sum of A times velocity|
    kPlotQuantityCount
};

// What one sample offers the curves.
struct PlotSample {
    const World& world;
    const ConservationWatch::Sample& s;
    bool cmFresh;  // the centre-of-mass tool has measured this world
};

namespace plot_values {
inline Extended80 Length(const Extended80 (&v)[3]) {
    return std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
}
}  // namespace plot_values

struct PlotQuantityName {
    const char* caption;  // in the window
    const char* column;   // in its CSV file
    bool whole;           // a count: its axis has whole-number ticks
    // The sample's value, none where the quantity has none.
    std::optional<Extended80> (*value)(const PlotSample& p);
};
inline constexpr PlotQuantityName kPlotQuantities[kPlotQuantityCount] = {
    {"Kinetic energy", "kinetic_energy", false,
     [](const PlotSample& p) -> std::optional<Extended80> { return p.s.d.kineticEnergy; }},
    {"|Momentum|", "momentum", false,
     [](const PlotSample& p) -> std::optional<Extended80> {
         return plot_values::Length(p.s.d.momentum);
     }},
    {"Radius of gyration", "gyration_radius", false,
     [](const PlotSample& p) -> std::optional<Extended80> {
         if (!p.s.d.hasCentre) return std::nullopt;
         return p.s.d.gyrationRadius;
     }},
    {"Smallest distance", "min_distance", false,
     [](const PlotSample& p) -> std::optional<Extended80> {
         if (!p.s.d.hasPair) return std::nullopt;
         return p.s.d.minDistance;
     }},
    {"Present gravons", "present", true,
     [](const PlotSample& p) -> std::optional<Extended80> { return p.s.d.present; }},
    // A new world's first sample would show the last world's values.
    {"Cm distance", "cm_distance", false,
     [](const PlotSample& p) -> std::optional<Extended80> {
         if (!p.cmFresh) return std::nullopt;
         return p.world.CmVectorLength;
     }},
    {"Cm speed", "cm_speed", false,
     [](const PlotSample& p) -> std::optional<Extended80> {
         if (!p.cmFresh) return std::nullopt;
         return p.world.CmSpeed;
     }},
    {"Energy", "energy", false,
     [](const PlotSample& p) -> std::optional<Extended80> { return p.s.d.energy; }},
    {"Energy drift", "energy_drift", false,
     [](const PlotSample& p) -> std::optional<Extended80> { return p.s.energyDrift; }},
    {"Weighted momentum", "weighted_momentum", false,
     [](const PlotSample& p) -> std::optional<Extended80> {
         return plot_values::Length(p.s.d.weightedMomentum);
     }},
};

// The live plots' data: one curve per quantity, sampled from the world.
class LivePlots {
public:
    // Adds the world's quantities at this pass, the energy that of the
    // settings' law. The radius of gyration needs a gravon and the smallest
    // distance two: without them their curves get no point. Raises no fault.
    void Sample(const World& world, const StepSettings& settings, std::int64_t pass);
    // Every pass of a run, so that what breaks conservation is seen at its pass.
    void AfterPass(const World& world, const StepSettings& settings, std::int64_t pass);
    // A new world: the curves, the energy's start and the conservation
    // watch start anew; the centre-of-mass tool has not measured it yet.
    void Clear();
    // Each Clear makes a new one: the window fits its axes anew.
    std::uint64_t Generation() const { return generation_; }
    const ConservationWatch& Watch() const { return watch_; }
    // The dt of the last sample, for a time axis.
    Extended80 Dt() const { return dt_; }
    // The interval the main window samples at, for the window to show.
    std::int64_t Interval() const { return interval_; }
    void SetInterval(std::int64_t interval) { interval_ = interval; }
    // The first and last pass sampled since the last Clear.
    bool Sampled() const { return sampled_; }
    std::int64_t FirstPass() const { return firstPass_; }
    std::int64_t LastPass() const { return lastPass_; }
    const PlotCurve& Curve(int quantity) const { return curves_[quantity]; }
    // True when the last sample was taken at this pass.
    bool Has(std::int64_t pass) const { return sampled_ && lastPass_ == pass; }
    // Changes with every sample and clear.
    std::uint64_t Version() const { return version_; }
    // "pass,kinetic_energy,...,cm_speed", then one row per pass that a curve
    // has a point at, in pass order; a cell is empty where its curve has none.
    // Numbers carry 21 significant digits, so they read back exactly.
    std::string Csv() const;

private:
    std::array<PlotCurve, kPlotQuantityCount> curves_;
    bool sampled_ = false;
    std::int64_t firstPass_ = 0;
    std::int64_t lastPass_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t generation_ = 0;
    ConservationWatch watch_;
    bool cmFresh_ = true;
    Extended80 dt_ = 0;
    std::int64_t interval_ = 1;
};

}  // namespace korvelan
