// SPDX-License-Identifier: MIT
// Fitting the view to what it shows: the scale and offsets that put a set of
// turned points inside the view area, and the offsets that centre them.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/extended.h"
#include "core/world.h"
#include "view/drawing.h"
#include "view/view_state.h"

namespace korvelan {

// Pixels kept free between the fitted points and each edge of the view area,
// so that a square and its label stay in view.
inline constexpr int kFitMargin = 20;

// A point as the projection takes it: turned, depth dropped.
struct FlatPoint {
    Extended80 x, z;
};

struct ViewFit {
    Extended80 scale, offsetX, offsetY;
};

// The scale and offsets that place the box around `points` in the middle of
// `area`, kFitMargin pixels from its edges (less in an area too small for
// that). A set without extent (one point, or all at one place) keeps
// `currentScale` along that axis; points that are not finite are left out.
// Nothing when no point is left or the result is not finite.
std::optional<ViewFit> FitPoints(std::span<const FlatPoint> points, const ViewArea& area,
                                 Extended80 currentScale);

// The offsets that put the mean of `points` at the view's centre at `scale`.
// Nothing when no finite point is left or the result is not finite.
struct ViewOffsets {
    Extended80 offsetX, offsetY;
};
std::optional<ViewOffsets> CentrePoints(std::span<const FlatPoint> points, Extended80 scale);

// What the view shows, turned as its next drawing turns it: the present
// gravons by the view angles in world mode, the picture's points as they
// stand in image mode. Rebuilds RotationMatrix in world mode.
std::vector<FlatPoint> ShownPoints(const World& world, ViewState& view);

}  // namespace korvelan
