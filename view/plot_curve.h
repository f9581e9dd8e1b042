// SPDX-License-Identifier: MIT
// The points of a live plot's curve, bounded however long the run. Samples
// fall into buckets of equal sample counts, each kept as its lowest and its
// highest point; when there are too many buckets, neighbours merge in pairs
// and every bucket holds twice the samples. The curve keeps an even density
// over the whole run, and no extreme is ever lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/extended.h"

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

}  // namespace korvelan
