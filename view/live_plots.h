// SPDX-License-Identifier: MIT
// The live plots' data: the quantities they show, one bounded curve each,
// sampled from the world.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/diagnostics.h"
#include "core/extended.h"
#include "core/world.h"
#include "view/plot_curve.h"

namespace korvelan {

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
