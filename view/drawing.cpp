// SPDX-License-Identifier: MIT
// Drawing of the world and of the spiral picture onto a Canvas.
#include "view/drawing.h"

#include <climits>
#include <cstdint>
#include <string>

#include "core/quiet_faults.h"
#include "figures/figures.h"
#include "view/projection.h"
#include "view/trails.h"

namespace korvelan {

namespace {

using Wide = __int128;  // i * delta of a 32-bit line can need 65 bits

Wide FloorDiv(Wide a, Wide b) {  // b > 0
    Wide q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

// The pixels of a one-pixel line from (x0, y0) towards (x1, y1), end excluded,
// limited to [left, right) x [top, bottom). Step i along the longer axis (x on
// a tie) lands on the shorter axis at round(i * dMinor / n), halves rounded
// towards larger coordinates: the same pixels whichever end the line starts
// from. Only steps inside the limits are visited, so a line to a far-flown
// point costs no more than the view is wide.
void WalkLine(Canvas& canvas, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
              Rgb colour, std::int64_t left, std::int64_t top, std::int64_t right,
              std::int64_t bottom) {
    const std::int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const std::int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const std::int64_t lo = xMajor ? left : top, hi = xMajor ? right : bottom;
    const std::int64_t minorLo = xMajor ? top : left, minorHi = xMajor ? bottom : right;
    const std::int64_t n = dMajor < 0 ? -dMajor : dMajor;
    const std::int64_t sign = dMajor < 0 ? -1 : 1;

    // Steps whose major coordinate major0 + sign * i lies in [lo, hi).
    std::int64_t first = 0, last = n;  // [first, last)
    if (sign > 0) {
        if (lo - major0 > first) first = lo - major0;
        if (hi - major0 < last) last = hi - major0;
    } else {
        if (major0 - hi + 1 > first) first = major0 - hi + 1;
        if (major0 - lo + 1 < last) last = major0 - lo + 1;
    }
    for (std::int64_t i = first; i < last; ++i) {
        const std::int64_t minor =
            minor0 + static_cast<std::int64_t>(FloorDiv(Wide{2} * i * dMinor + n, Wide{2} * n));
        if (minor < minorLo || minor >= minorHi) continue;
        const std::int64_t major = major0 + sign * i;
        if (xMajor) {
            canvas.SetPixel(static_cast<int>(major), static_cast<int>(minor), colour);
        } else {
            canvas.SetPixel(static_cast<int>(minor), static_cast<int>(major), colour);
        }
    }
}

bool FitsInt(std::int64_t v) {
    return v >= INT_MIN && v <= INT_MAX;
}

// The square from (x - grow, y - grow) to (x + 1 + grow, y + 1 + grow): the
// 2x2 dot whose top-left pixel is (x, y) when grow is 0.
void DrawSquare(Canvas& canvas, std::int32_t x, std::int32_t y, Rgb colour, int grow = 0) {
    for (std::int64_t dy = -grow; dy <= 1 + grow; ++dy) {
        for (std::int64_t dx = -grow; dx <= 1 + grow; ++dx) {
            const std::int64_t px = std::int64_t{x} + dx, py = std::int64_t{y} + dy;
            if (FitsInt(px) && FitsInt(py)) {
                canvas.SetPixel(static_cast<int>(px), static_cast<int>(py), colour);
            }
        }
    }
}

void DrawLabel(Canvas& canvas, std::int64_t x, std::int64_t y, const std::string& text,
               Rgb colour) {
    if (FitsInt(x) && FitsInt(y)) {
        canvas.DrawText(static_cast<int>(x), static_cast<int>(y), text, colour);
    }
}

// Stores a projection; a point that cannot be drawn keeps its last position.
// The caller keeps the floating-point flags.
void StoreScreen(ViewState& view, int k, const Turned& t) {
    const ScreenPoint p = ProjectToScreenInQuiet(view, t.tx, t.tz);
    view.ScreenDrawable[k] = p.drawable;
    if (p.drawable) {
        view.ScreenX[k] = p.x;
        view.ScreenY[k] = p.y;
    }
}

// The A-weighted mean of the screen positions of slots 1, 3, 5 and 7. Where the
// mean is undefined or off the 32-bit range the mark stays where it was.
void PlaceCmMark(const World& world, ViewState& view) {
    const Extended80 a1 = world.A[1], a3 = world.A[3], a5 = world.A[5], a7 = world.A[7];
    const Extended80 d = ((a1 + a3) + a5) + a7;
    if (d == 0) return;
    auto mean = [&](const std::int32_t* s) {
        const Extended80 n =
            ((static_cast<Extended80>(s[1]) * a1 + static_cast<Extended80>(s[3]) * a3) +
             static_cast<Extended80>(s[5]) * a5) +
            static_cast<Extended80>(s[7]) * a7;
        return n / d;
    };
    std::int32_t x, y;
    if (RoundToInt32(mean(view.ScreenX), x) && RoundToInt32(mean(view.ScreenY), y)) {
        view.CmScreenX = x;
        view.CmScreenY = y;
    }
}

void DrawEdge(Canvas& canvas, const ViewArea& area, const ViewState& view, int from, int to,
              Rgb colour) {
    if (!view.ScreenDrawable[from] || !view.ScreenDrawable[to]) return;
    DrawLine(canvas, area, view.ScreenX[from], view.ScreenY[from], view.ScreenX[to],
             view.ScreenY[to], colour);
}

}  // namespace

void ClearView(Canvas& canvas, const ViewArea& area) {
    canvas.FillRect(0, 0, area.width, area.panelTop, kBlack);
}

void DrawLine(Canvas& canvas, int x0, int y0, int x1, int y1, Rgb colour) {
    WalkLine(canvas, x0, y0, x1, y1, colour, INT_MIN, INT_MIN, std::int64_t{INT_MAX} + 1,
             std::int64_t{INT_MAX} + 1);
}

void DrawLine(Canvas& canvas, const ViewArea& clip, int x0, int y0, int x1, int y1, Rgb colour) {
    WalkLine(canvas, x0, y0, x1, y1, colour, 0, 0, clip.width, clip.panelTop);
}

void DrawWorld(const World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
               DrawOptions options) {
    QuietFaults quiet;
    ComputeMatrix(view, view.ViewTheta, view.ViewPsi, view.ViewPhi);
    // Everything is projected before the view goes black.
    for (int k = 1; k <= GravonCount; ++k) {
        if (!world.Present[k]) continue;
        StoreScreen(view, k, TurnPoint(view, world.ShownX[k], world.ShownY[k], world.ShownZ[k]));
    }
    if (world.Present[1]) PlaceCmMark(world, view);
    if (options.cm == CmMark::Stopped) view.CmScreenX = view.CmScreenY = 0;

    ClearView(canvas, area);
    if (view.TrailsShown) view.TrailsShown->Draw(world, view, canvas, area);
    // A large square grows by 2 pixels on every side; its label moves beside
    // it, top-aligned, so that the number does not cover the square.
    const bool large = options.gravons == GravonLook::Large;
    const int grow = large ? 2 : 0;
    const std::int64_t labelDx = large ? 4 : 2, labelDy = large ? -2 : 2;
    for (int k = 1; k <= GravonCount; ++k) {
        if (world.Present[k] && view.ScreenDrawable[k]) {
            DrawSquare(canvas, view.ScreenX[k], view.ScreenY[k], kLime, grow);
        }
    }
    DrawSquare(canvas, view.CmScreenX, view.CmScreenY, kWhite);
    if (view.NumbersOn) {
        for (int k = 1; k <= GravonCount; ++k) {
            if (world.Present[k] && view.ScreenDrawable[k]) {
                DrawLabel(canvas, std::int64_t{view.ScreenX[k]} + labelDx,
                          std::int64_t{view.ScreenY[k]} + labelDy, std::to_string(k), kLime);
            }
        }
    }
    DrawLabel(canvas, std::int64_t{view.CmScreenX} + 2, std::int64_t{view.CmScreenY} + 2, "Cm",
              kWhite);
}

void TurnImagePoints(World& world, ViewState& view, int n) {
    QuietFaults quiet;
    if (n > GravonCount) n = GravonCount;
    for (int i = 1; i <= n; ++i) {
        const Turned t = TurnPoint(view, world.ShownX[i], world.ShownY[i], world.ShownZ[i]);
        world.ShownX[i] = t.tx;
        world.ShownY[i] = t.ty;
        world.ShownZ[i] = t.tz;
        StoreScreen(view, i, t);
    }
}

void DrawImage(World& world, ViewState& view, Canvas& canvas, const ViewArea& area) {
    QuietFaults quiet;
    ComputeMatrix(view, view.TurnTheta, view.TurnPsi, view.TurnPhi);
    ClearView(canvas, area);
    if (world.FigureMode != 1) return;
    TurnImagePoints(world, view, kSpiralPointCount);

    DrawEdge(canvas, area, view, 1, 2, kWhite);
    DrawEdge(canvas, area, view, 2, 3, kRed);
    DrawEdge(canvas, area, view, 3, 1, kRed);
    for (const SpiralEdges& e : kSpiralEdges) {
        DrawEdge(canvas, area, view, e.a, e.n, (e.n == 10 || e.n == 16) ? kWhite : kRed);
        DrawEdge(canvas, area, view, e.b, e.n, kRed);
        DrawEdge(canvas, area, view, e.c, e.n, kRed);
    }
    if (view.NumbersOn) {
        for (int i = 1; i <= kSpiralPointCount; ++i) {
            if (view.ScreenDrawable[i]) {
                DrawLabel(canvas, view.ScreenX[i], view.ScreenY[i], std::to_string(i), kLime);
            }
        }
    }
}

void RedrawView(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
                DrawOptions options) {
    if (world.ImageMode) {
        DrawImage(world, view, canvas, area);
    } else {
        DrawWorld(world, view, canvas, area, options);
    }
}

}  // namespace korvelan
