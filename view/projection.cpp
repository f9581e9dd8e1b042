// SPDX-License-Identifier: MIT
// Rotation matrix, turning and orthographic projection.
#include "view/projection.h"

#include <cmath>

#include "core/quiet_faults.h"

namespace korvelan {

void ComputeMatrix(ViewState& view, Extended80 theta, Extended80 psi, Extended80 phi) {
    const Extended80 cT = std::cos(theta), sT = std::sin(theta);
    const Extended80 cP = std::cos(psi), sP = std::sin(psi);
    const Extended80 cF = std::cos(phi), sF = std::sin(phi);
    auto& m = view.RotationMatrix;
    // The grouping of every product is part of the result's last bits.
    m[0][0] = cP * cF;
    m[0][1] = (-cP) * sF;
    m[0][2] = sP;
    m[1][0] = (sT * sP) * cF + cT * sF;
    m[1][1] = ((-sT) * sP) * sF + cT * cF;
    m[1][2] = (-sT) * cP;
    m[2][0] = ((-cT) * sP) * cF + sT * sF;
    m[2][1] = (cT * sP) * sF + sT * cF;
    m[2][2] = cT * cP;
}

Turned TurnPoint(const ViewState& view, Extended80 x, Extended80 y, Extended80 z) {
    const auto& m = view.RotationMatrix;
    return {(m[0][0] * x + m[0][1] * y) + m[0][2] * z, (m[1][0] * x + m[1][1] * y) + m[1][2] * z,
            (m[2][0] * x + m[2][1] * y) + m[2][2] * z};
}

bool RoundToInt32(Extended80 value, std::int32_t& out) {
    // What rounds (halves to even) into the int32 range.
    if (!std::isfinite(value) || value < -2147483648.5L || value >= 2147483647.5L) return false;
    // rint rounds by the current mode, ties to even by default, in one
    // instruction; nearbyint would save and restore the whole floating-point
    // environment to keep the inexact flag down, and inexact is no fault.
    out = static_cast<std::int32_t>(std::rint(value));
    return true;
}

ScreenPoint ProjectToScreen(const ViewState& view, Extended80 tx, Extended80 tz) {
    QuietFaults quiet;
    return ProjectToScreenInQuiet(view, tx, tz);
}

ScreenPoint ProjectToScreenInQuiet(const ViewState& view, Extended80 tx, Extended80 tz) {
    const Extended80 hx = (tx * view.Scale) / 2;
    const Extended80 hz = (tz * view.Scale) / 2;
    const Extended80 sx = (static_cast<Extended80>(view.CentreX) + hx) + view.OffsetX;
    const Extended80 sy = (static_cast<Extended80>(view.CentreY) + hz) + view.OffsetY;
    ScreenPoint p;
    if (!RoundToInt32(sx, p.x) || !RoundToInt32(sy, p.y)) return ScreenPoint{0, 0, false};
    return p;
}

void UpdateCentre(ViewState& view, int windowWidth, int panelTop) {
    // Halves of int values always fit.
    RoundToInt32(static_cast<Extended80>(windowWidth) / 2, view.CentreX);
    RoundToInt32(static_cast<Extended80>(panelTop) / 2, view.CentreY);
}

}  // namespace korvelan
