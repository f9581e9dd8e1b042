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
                     const ViewArea& area, bool stopCm);

void StopTurnClick(World&, ViewState&, Canvas&, const ViewArea&, bool stopCm);  // DaoStop
void ZoomOutClick(World&, ViewState&, Canvas&, const ViewArea&, bool stopCm);   // DaoBack
void ZoomInClick(World&, ViewState&, Canvas&, const ViewArea&, bool stopCm);    // DaoForvard

// Track bar positions 0..10 set TurnStep and ZoomStep; no redraw.
void TrackBarChange(ViewState& view, int position);

void MouseDown(ViewState& view, MouseGroup group, int x, int y);
void MouseUp(World& world, ViewState& view, Canvas& canvas, const ViewArea& area, bool stopCm,
             MouseGroup group, int x, int y);

void Pan(PanDirection direction, World&, ViewState&, Canvas&, const ViewArea&, bool stopCm);
void MoveToCenter(World&, ViewState&, Canvas&, const ViewArea&, bool stopCm);

// Reset View: the increments, the angles, the matrix, the scale, the offsets
// and the steps back to their start-up values; in image mode the picture is
// built anew, since its orientation lives in its points. No redraw.
void ResetViewState(World& world, ViewState& view);

// Show Numbers of Points: toggles NumbersOn, then redraws.
void ToggleNumbers(World&, ViewState&, Canvas&, const ViewArea&, bool stopCm);
// The timer: redraws while SpinOn, otherwise does nothing.
void TimerTick(World&, ViewState&, Canvas&, const ViewArea&, bool stopCm);

}  // namespace korvelan
