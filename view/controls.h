// SPDX-License-Identifier: MIT
// What the view controls do to the view state. The window's handlers call
// these; each draws the view itself where its control redraws (all but
// TrackBarChange and MouseDown).
#pragma once

#include "core/world.h"
#include "view/drawing.h"
#include "view/view_state.h"

namespace korvelan {

enum class TurnButton { Teta, Teta1, Psi, Psi1, Phi, Phi1 };
enum class MouseGroup { Right, LeftOrMiddle };
enum class PanDirection { Left, Right, Up, Down };

// One press of a turn button: adjust the increment, draw (turning the picture,
// or adding the increment to its angle in world mode), reset that increment.
void TurnButtonClick(TurnButton button, World& world, ViewState& view, Canvas& canvas,
                     const ViewArea& area, DrawOptions options);

void StopTurnClick(World&, ViewState&, Canvas&, const ViewArea&, DrawOptions options);  // DaoStop
void ZoomOutClick(World&, ViewState&, Canvas&, const ViewArea&, DrawOptions options);   // DaoBack
void ZoomInClick(World&, ViewState&, Canvas&, const ViewArea&, DrawOptions options);  // DaoForvard

// Track bar positions 0..kTrackBarMax set TurnStep and ZoomStep; no redraw.
// The bar starts at kTrackBarStart without applying it: the start steps stand.
inline constexpr int kTrackBarMax = 10;
inline constexpr int kTrackBarStart = 5;
void TrackBarChange(ViewState& view, int position);

void MouseDown(ViewState& view, MouseGroup group, int x, int y);
void MouseUp(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
             DrawOptions options, MouseGroup group, int x, int y);

void Pan(PanDirection direction, World&, ViewState&, Canvas&, const ViewArea&, DrawOptions options);
void MoveToCenter(World&, ViewState&, Canvas&, const ViewArea&, DrawOptions options);

// Reset View: the increments, the angles, the matrix, the scale, the offsets
// and the steps back to their start-up values; in image mode the picture is
// built anew, since its orientation lives in its points. No redraw.
void ResetViewState(World& world, ViewState& view);

// View > Fit World: the scale and offsets that show every present gravon (in
// image mode every picture point) with a margin, the angles unchanged; then
// redraws. With nothing to fit the view stays as it is, redrawn.
void FitWorld(World&, ViewState&, Canvas&, const ViewArea&, DrawOptions options);
// View > Follow, before a drawing during a run: the offsets that put the mean
// of the present gravons in the middle of the view. No redraw.
void FollowCentre(const World& world, ViewState& view);

// Show Numbers of Points: toggles NumbersOn, then redraws.
void ToggleNumbers(World&, ViewState&, Canvas&, const ViewArea&, DrawOptions options);
// The timer: redraws while SpinOn, otherwise does nothing.
void TimerTick(World&, ViewState&, Canvas&, const ViewArea&, DrawOptions options);

}  // namespace korvelan
