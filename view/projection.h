// SPDX-License-Identifier: MIT
// Rotation matrix, turning and orthographic projection.
#pragma once

#include <cstdint>

#include "core/extended.h"
#include "view/view_state.h"

namespace korvelan {

// RotationMatrix := Rx(theta) Ry(psi) Rz(phi), entries grouped as in the table of
// the view maths (M21 = (sT sP) cF + cT sF, ...).
void ComputeMatrix(ViewState& view, Extended80 theta, Extended80 psi, Extended80 phi);

struct Turned {
    Extended80 tx, ty, tz;  // ty is the depth
};
Turned TurnPoint(const ViewState& view, Extended80 x, Extended80 y, Extended80 z);

struct ScreenPoint {
    std::int32_t x = 0, y = 0;
    bool drawable = true;  // false: not finite or outside 32 bits (x, y are then 0)
};
// sx = Round((CentreX + tx Scale / 2) + OffsetX), ties to even; sy likewise from tz.
// Leaves the floating-point status flags as it found them.
ScreenPoint ProjectToScreen(const ViewState& view, Extended80 tx, Extended80 tz);
// The same for a caller that holds a QuietFaults itself: a drawing keeps the
// flags once for all its points.
ScreenPoint ProjectToScreenInQuiet(const ViewState& view, Extended80 tx, Extended80 tz);

// Round to nearest, ties to even, as the floating-point unit does; false for
// what does not fit 32 bits. May raise inexact, nothing else.
bool RoundToInt32(Extended80 value, std::int32_t& out);

// CentreX := Round(width / 2), CentreY := Round(panelTop / 2).
void UpdateCentre(ViewState& view, int windowWidth, int panelTop);

}  // namespace korvelan
