// SPDX-License-Identifier: MIT
// Drawing of the world and of the spiral picture onto a Canvas.
#pragma once

#include "core/world.h"
#include "view/canvas.h"
#include "view/view_state.h"

namespace korvelan {

// The view area: pixels 0..width-1, 0..panelTop-1.
struct ViewArea {
    int width = 0;     // the main window's outer width
    int panelTop = 0;  // top of the bottom panel
    // Rows 0..coveredTop-1 lie under the window's own controls (the Blockade
    // and centre-of-mass rows): drawn, but not seen. Fit World keeps out of them.
    int coveredTop = 0;
};

// Where the world drawing puts the Cm mark: at the live mean, or held at
// (0, 0) while the window's StopCm box is checked.
enum class CmMark { Live, Stopped };
// The size of a gravon's square: the small 2x2 dot, or 6x6 for a newcomer to
// find (View > Large Gravons).
enum class GravonLook { Small, Large };

// What the world drawing takes from the window rather than from the view state.
struct DrawOptions {
    CmMark cm = CmMark::Live;
    GravonLook gravons = GravonLook::Small;
};

void ClearView(Canvas& canvas, const ViewArea& area);

// A line from (x0, y0) to (x1, y1) one pixel wide, the end point excluded (as a
// "move to / line to" pair draws it). Along the longer axis (x on a tie) step i
// lands at round(i * dMinor / steps) on the other, halves towards the larger
// coordinate, so a line and its reverse cover the same pixels but their ends.
void DrawLine(Canvas& canvas, int x0, int y0, int x1, int y1, Rgb colour);
// The same pixels, only those inside the clip area visited: cheap however far
// the ends lie.
void DrawLine(Canvas& canvas, const ViewArea& clip, int x0, int y0, int x1, int y1, Rgb colour);

// Projects the present gravons, places the Cm mark (at 0, 0 when it is
// stopped), clears the view, draws lime squares (2x2, or 6x6 around the same
// centre with the labels beside them when large), the white Cm mark, the slot
// numbers when NumbersOn, and "Cm". A point whose projection is not drawable
// is left out; an undefined Cm mean leaves the mark where it was. The drawing
// leaves the floating-point status flags as it found them. The trails the
// view shows (TrailsShown) go under the squares.
void DrawWorld(const World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
               DrawOptions options);

// Turns picture points 1..n in place by RotationMatrix and projects them.
void TurnImagePoints(World& world, ViewState& view, int n);

// Matrix from the pending increments, clear, turn the 19 points, edges, numbers.
void DrawImage(World& world, ViewState& view, Canvas& canvas, const ViewArea& area);

// DrawImage in image mode, else DrawWorld.
void RedrawView(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
                DrawOptions options);

}  // namespace korvelan
