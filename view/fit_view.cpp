// SPDX-License-Identifier: MIT
// Fitting the view to what it shows.
#include "view/fit_view.h"

#include <algorithm>
#include <cmath>

#include "core/quiet_faults.h"
#include "figures/figures.h"
#include "view/projection.h"

namespace korvelan {

namespace {

bool Finite(const FlatPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.z);
}

// Usable pixels along one side: the margin shrinks in a small area, and at
// least one pixel is always left.
Extended80 Usable(int pixels) {
    const int margin = std::min(kFitMargin, pixels / 4);
    return static_cast<Extended80>(std::max(pixels - 2 * margin, 1));
}

}  // namespace

std::optional<ViewFit> FitPoints(std::span<const FlatPoint> points, const ViewArea& area,
                                 Extended80 currentScale) {
    QuietFaults quiet;
    bool any = false;
    Extended80 minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (const FlatPoint& p : points) {
        if (!Finite(p)) continue;
        if (!any) {
            minX = maxX = p.x;
            minZ = maxZ = p.z;
            any = true;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    if (!any) return std::nullopt;

    // Halves first, so that the extent and the middle of points near the
    // largest value do not overflow.
    const Extended80 halfX = maxX / 2 - minX / 2, halfZ = maxZ / 2 - minZ / 2;
    const Extended80 midX = maxX / 2 + minX / 2, midZ = maxZ / 2 + minZ / 2;
    // One world unit is scale / 2 pixels: a half extent h spans h * scale / 2
    // pixels, which must not exceed half the usable width.
    std::optional<Extended80> scale;
    auto limit = [&](Extended80 half, int pixels) {
        if (half <= 0) return;
        const Extended80 s = Usable(pixels) / half;
        if (!std::isfinite(s) || s <= 0) return;  // an extent too small to matter
        scale = scale ? std::min(*scale, s) : s;
    };
    // Vertically only the rows below the covered strip count, and the points
    // are centred in them: the view's centre lies coveredTop / 2 above theirs.
    const int covered = std::clamp(area.coveredTop, 0, std::max(area.panelTop, 0));
    limit(halfX, area.width);
    limit(halfZ, area.panelTop - covered);
    const Extended80 fitted = scale.value_or(currentScale);
    const ViewFit fit{fitted, -(midX * fitted) / 2,
                      static_cast<Extended80>(covered) / 2 - (midZ * fitted) / 2};
    if (!std::isfinite(fit.scale) || !std::isfinite(fit.offsetX) || !std::isfinite(fit.offsetY)) {
        return std::nullopt;
    }
    return fit;
}

std::optional<ViewOffsets> CentrePoints(std::span<const FlatPoint> points, Extended80 scale) {
    QuietFaults quiet;
    Extended80 sumX = 0, sumZ = 0;
    int count = 0;
    for (const FlatPoint& p : points) {
        if (!Finite(p)) continue;
        sumX = sumX + p.x;
        sumZ = sumZ + p.z;
        ++count;
    }
    if (count == 0) return std::nullopt;
    const Extended80 meanX = sumX / count, meanZ = sumZ / count;
    const ViewOffsets offsets{-(meanX * scale) / 2, -(meanZ * scale) / 2};
    if (!std::isfinite(offsets.offsetX) || !std::isfinite(offsets.offsetY)) return std::nullopt;
    return offsets;
}

std::vector<FlatPoint> ShownPoints(const World& world, ViewState& view) {
    QuietFaults quiet;
    std::vector<FlatPoint> points;
    if (world.ImageMode) {
        // The picture's orientation lives in its points.
        for (int i = 1; i <= kSpiralPointCount; ++i) {
            points.push_back({world.ShownX[i], world.ShownZ[i]});
        }
        return points;
    }
    ComputeMatrix(view, view.ViewTheta, view.ViewPsi, view.ViewPhi);
    for (int k = 1; k <= GravonCount; ++k) {
        if (!world.Present[k]) continue;
        const Turned t = TurnPoint(view, world.ShownX[k], world.ShownY[k], world.ShownZ[k]);
        points.push_back({t.tx, t.tz});
    }
    return points;
}

}  // namespace korvelan
