// The points of a live plot's curve, bounded however long the run. Samples
// fall into buckets of equal sample counts, each kept as its lowest and its
// highest point; when there are too many buckets, neighbours merge in pairs
// and every bucket holds twice the samples. The curve keeps an even density
// over the whole run, and no extreme is ever lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
    bool Empty() const { return buckets_.empty(); }

private:
    struct Bucket {
        PlotPoint low, high;
        std::size_t samples = 0;
    };
    std::size_t maxBuckets_;
    std::size_t samplesPerBucket_ = 1;
    std::vector<Bucket> buckets_;
};

// What the live plots show against the pass number.
enum PlotQuantity : int {
    kKineticEnergy,
    kMomentum,     // |total momentum|
    kGyration,     // radius of gyration
    kMinDistance,  // smallest pair distance
    kPresent,      // number of present gravons
    kCmDistance,   // the centre-of-mass tool's distance from the origin
    kCmSpeed,      // and its speed
    kPlotQuantityCount
};
struct PlotQuantityName {
    const char* caption;  // in the window
    const char* column;   // in its CSV file
};
inline constexpr PlotQuantityName kPlotQuantities[kPlotQuantityCount] = {
    {"Kinetic energy", "kinetic_energy"},
    {"|Momentum|", "momentum"},
    {"Radius of gyration", "gyration_radius"},
    {"Smallest distance", "min_distance"},
    {"Present gravons", "present"},
    {"Cm distance", "cm_distance"},
    {"Cm speed", "cm_speed"},
};

// The live plots' data: one curve per quantity, sampled from the world.
class LivePlots {
public:
    // Adds the world's quantities at this pass. The radius of gyration needs a
    // gravon and the smallest distance two: without them their curves get no
    // point. Raises no fault.
    void Sample(const World& world, std::int64_t pass);
    void Clear();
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
    std::int64_t lastPass_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace korvelan
