// SPDX-License-Identifier: MIT
// Bounded curves of the live plots.
#include "view/plot_curve.h"

#include <algorithm>
#include <cmath>

namespace korvelan {

namespace {

// NaN above everything, so that it survives a merge as a highest point.
bool Below(Extended80 a, Extended80 b) {
    // With plain < a NaN would compare false both ways and could get lost. Here Below(1, NaN) is
    // true and Below(NaN, 1) false; two NaNs rank equal.
    return !std::isnan(a) && (std::isnan(b) || a < b);
}

// Pushes the lowest and the highest point in pass order, once when they are one.
void PushPair(std::vector<PlotPoint>& out, const PlotPoint& low, const PlotPoint& high) {
    // The pass identifies the sample, so equal passes mean that one sample is both extremes.
    if (low.pass == high.pass) {
        out.push_back(low);
    } else if (low.pass < high.pass) {
        out.push_back(low);
        out.push_back(high);
    } else {
        out.push_back(high);
        out.push_back(low);
    }
}

}  // namespace

std::vector<PlotPoint> MinMaxMerge(const std::vector<PlotPoint>& points, std::size_t group) {
    // A group of 1 changes nothing, and a group of 0 would keep the loop below from advancing.
    if (group < 2) return points;
    std::vector<PlotPoint> merged;
    merged.reserve(2 * (points.size() / group + 1));
    for (std::size_t start = 0; start < points.size(); start += group) {
        const std::size_t end = std::min(points.size(), start + group);
        std::size_t low = start, high = start;
        for (std::size_t i = start + 1; i < end; ++i) {
            // Strict comparisons keep the earliest of equal values: 7, 3, 9, 3 gives the first 3
            // and the 9, and a flat run gives one point.
            if (Below(points[i].value, points[low].value)) low = i;
            if (Below(points[high].value, points[i].value)) high = i;
        }
        PushPair(merged, points[low], points[high]);
    }
    return merged;
}

void PlotCurve::Append(std::int64_t pass, Extended80 value) {
    const PlotPoint point{pass, value};
    if (buckets_.empty() || buckets_.back().samples == samplesPerBucket_) {
        buckets_.push_back({point, point, 1});
    } else {
        Bucket& last = buckets_.back();
        if (Below(value, last.low.value)) last.low = point;
        if (Below(last.high.value, value)) last.high = point;
        ++last.samples;
    }
    // With the default capacity the limit is 5000 buckets. The 5001st triggers a merge into 2500
    // pairs and a lone last bucket, 2501 in all.
    if (buckets_.size() <= maxBuckets_) return;
    // Neighbours merge in pairs: half the buckets, each twice as wide.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < buckets_.size(); i += 2) {
        Bucket merged = buckets_[i];
        if (i + 1 < buckets_.size()) {
            const Bucket& next = buckets_[i + 1];
            if (Below(next.low.value, merged.low.value)) merged.low = next.low;
            if (Below(merged.high.value, next.high.value)) merged.high = next.high;
            merged.samples += next.samples;
        }
        // Merging in place is safe for the unread buckets, since kept is i / 2 and never passes i.
        buckets_[kept++] = merged;
    }
    buckets_.resize(kept);
    // Doubled after the merge, so a last bucket that is not yet full goes on taking samples in
    // Append.
    samplesPerBucket_ *= 2;
}

void PlotCurve::Clear() {
    buckets_.clear();
    samplesPerBucket_ = 1;
}

std::vector<PlotPoint> PlotCurve::Points() const {
    std::vector<PlotPoint> points;
    points.reserve(2 * buckets_.size());
    // Buckets cover successive stretches of passes, so ordering each pair is enough to order the
    // whole curve.
    for (const Bucket& b : buckets_) PushPair(points, b.low, b.high);
    return points;
}

}  // namespace korvelan
