// SPDX-License-Identifier: MIT
// Orientation, scale, centre and pan of the view, and the projected positions.
#pragma once

#include <cstdint>

#include "core/extended.h"
#include "core/world.h"

namespace korvelan {

class Trails;

// The view's start values: the window's creation, Move to center and Reset
// View all take them from here.
inline constexpr Extended80 kStartScale = 120;
inline constexpr Extended80 kStartTurnStep = 0.01L;
inline constexpr Extended80 kStartZoomStep = 3;
inline constexpr Extended80 kStartPanStep = 5;

struct ViewState {
    Extended80 TurnTheta = 0, TurnPsi = 0, TurnPhi = 0;  // pending increments (radians)
    Extended80 ViewTheta = 0, ViewPsi = 0, ViewPhi = 0;  // accumulated world-view angles
    Extended80 RotationMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Extended80 Scale = kStartScale;  // one world unit is Scale / 2 pixels
    std::int32_t CentreX = 0, CentreY = 0;
    Extended80 OffsetX = 0, OffsetY = 0;   // pan (pixels)
    Extended80 TurnStep = kStartTurnStep;  // radians per button press or drag pixel
    Extended80 ZoomStep = kStartZoomStep;
    Extended80 PanStep = kStartPanStep;  // pixels
    bool SpinOn = false;
    bool NumbersOn = false;
    std::int32_t LeftDragX = 0, LeftDragY = 0;
    std::int32_t RightDragX = 0, RightDragY = 0;
    std::int32_t ScreenX[GravonCount + 1]{};
    std::int32_t ScreenY[GravonCount + 1]{};
    // False where the last projection was not finite or did not fit 32 bits:
    // such a point is not drawn and keeps its earlier ScreenX/ScreenY.
    bool ScreenDrawable[GravonCount + 1]{};
    std::int32_t CmScreenX = 0, CmScreenY = 0;
    // While set, the world drawing draws these trails under the squares.
    Trails* TrailsShown = nullptr;
};

}  // namespace korvelan
