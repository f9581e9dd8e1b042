// SPDX-License-Identifier: MIT
// What the view controls do to the view state.
#include "view/controls.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "figures/figures.h"
#include "view/fit_view.h"

namespace korvelan {

namespace {

// The pending increment a button changes, its sign, and the world-view angle
// it feeds.
struct TurnAction {
    // Member pointers, so that TurnButtonClick handles all the buttons with one body, applying
    // them to the view it is given.
    Extended80 ViewState::*increment;
    Extended80 ViewState::*angle;
    int sign;
};

// The signs do not follow the names evenly: Teta and Psi subtract while Teta1 and Psi1 add, but
// Phi adds and Phi1 subtracts.
TurnAction ActionOf(TurnButton button) {
    switch (button) {
        case TurnButton::Teta:
            return {&ViewState::TurnTheta, &ViewState::ViewTheta, -1};
        case TurnButton::Teta1:
            return {&ViewState::TurnTheta, &ViewState::ViewTheta, +1};
        case TurnButton::Psi:
            return {&ViewState::TurnPsi, &ViewState::ViewPsi, -1};
        case TurnButton::Psi1:
            return {&ViewState::TurnPsi, &ViewState::ViewPsi, +1};
        case TurnButton::Phi:
            return {&ViewState::TurnPhi, &ViewState::ViewPhi, +1};
        case TurnButton::Phi1:
            return {&ViewState::TurnPhi, &ViewState::ViewPhi, -1};
    }
    // Reached only with a value outside the enumeration; the switch returns for each named button.
    return {&ViewState::TurnTheta, &ViewState::ViewTheta, 0};
}

void ZeroIncrements(ViewState& view) {
    view.TurnPsi = view.TurnPhi = view.TurnTheta = 0;
}

}  // namespace

void TurnButtonClick(TurnButton button, World& world, ViewState& view, Canvas& canvas,
                     const ViewArea& area, DrawOptions options) {
    const TurnAction action = ActionOf(button);
    Extended80& increment = view.*action.increment;
    // Adds to what is already pending: with 0.03 left by a spin and a TurnStep of 0.01, a positive
    // button draws with 0.04.
    increment = action.sign > 0 ? increment + view.TurnStep : increment - view.TurnStep;
    if (world.ImageMode) {
        // The picture is turned by the pending increments in the view, so the increment has to be
        // set before this call and cleared only after it.
        DrawImage(world, view, canvas, area);
    } else {
        // The whole increment, including what a spin of the picture left in it.
        view.*action.angle = view.*action.angle + increment;
        DrawWorld(world, view, canvas, area, options);
    }
    // This is a reference into the view, so only the pressed button's increment is cleared; the
    // other two keep whatever they held.
    increment = 0;
}

void StopTurnClick(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
                   DrawOptions options) {
    // Cleared before the redraw, so that the drawing does not turn the picture once more. SpinOn
    // is left as it is.
    ZeroIncrements(view);
    RedrawView(world, view, canvas, area, options);
}

void ZoomOutClick(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
                  DrawOptions options) {
    // Dividing at small scales keeps Scale above zero.
    if (view.Scale < 9 * view.ZoomStep) {
        view.Scale = view.Scale / view.ZoomStep;
    } else {
        // Scale is at least nine zoom steps here, so at least six remain: with a ZoomStep of 5, 45
        // becomes 30.
        view.Scale = view.Scale - 3 * view.ZoomStep;
    }
    RedrawView(world, view, canvas, area, options);
}

void ZoomInClick(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
                 DrawOptions options) {
    // Does not undo ZoomOutClick at small scales: with a ZoomStep of 5, 40 is divided down to 8,
    // and zooming in then gives 23.
    view.Scale = view.Scale + 3 * view.ZoomStep;
    RedrawView(world, view, canvas, area, options);
}

void TrackBarChange(ViewState& view, int position) {
    struct Steps {
        Extended80 turn, zoom;
    };
    static constexpr Steps kSteps[] = {
        {0.0005L, 0.5L}, {0.001L, 1}, {0.002L, 2}, {0.003L, 3}, {0.005L, 5}, {0.01L, 7},
        {0.05L, 10},     {0.1L, 15},  {0.5L, 20},  {1, 30},     {2, 50},
    };
    // Ties the table to the bar's range: raising kTrackBarMax without adding a row fails to
    // compile instead of reading past the end.
    static_assert(std::size(kSteps) == kTrackBarMax + 1);
    // A position off the bar leaves both steps unchanged.
    if (position < 0 || position > kTrackBarMax) return;
    // Turn and zoom steps change as a pair: position 5 gives 0.01 and 7. Increments already
    // pending keep their size.
    view.TurnStep = kSteps[position].turn;
    view.ZoomStep = kSteps[position].zoom;
}

// Records only where the drag starts; MouseUp measures from here. Each group has its own start, so
// pressing a second button during a drag does not disturb the first one's.
void MouseDown(ViewState& view, MouseGroup group, int x, int y) {
    if (group == MouseGroup::Right) {
        view.RightDragX = x;
        view.RightDragY = y;
    } else {
        view.LeftDragX = x;
        view.LeftDragY = y;
    }
}

// Applies the whole drag at once on release, from the start that MouseDown stored for the same
// group. The steps in force at release are the ones that count.
void MouseUp(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
             DrawOptions options, MouseGroup group, int x, int y) {
    const bool right = group == MouseGroup::Right;
    // Differences of two 32-bit positions need 33 bits.
    const Extended80 dx =
        static_cast<Extended80>(std::int64_t{x} - (right ? view.RightDragX : view.LeftDragX));
    const Extended80 dy =
        static_cast<Extended80>(std::int64_t{y} - (right ? view.RightDragY : view.LeftDragY));
    if (right) {
        // A right drag turns by its horizontal part and zooms by its vertical part: 20 pixels to
        // the right at a TurnStep of 0.01 lower TurnPsi by 0.2, and 10 down at a ZoomStep of 7
        // lower Scale by 70.
        view.TurnPsi = view.TurnPsi - dx * view.TurnStep;
        view.Scale = view.Scale - dy * view.ZoomStep;
    } else {
        // A left or middle drag 30 pixels right and 20 down at a TurnStep of 0.01 changes TurnPhi
        // by -0.3 and TurnTheta by +0.2.
        view.TurnPhi = view.TurnPhi - dx * view.TurnStep;
        view.TurnTheta = view.TurnTheta + dy * view.TurnStep;
    }
    if (world.ImageMode) {
        DrawImage(world, view, canvas, area);
        // With spinning on, the drag's increments keep turning the picture.
        if (!view.SpinOn) ZeroIncrements(view);
    } else {
        // In world mode the turn lives in the view angles, and only the dragged group's angles
        // take up their increments.
        if (right) {
            view.ViewPsi = view.ViewPsi + view.TurnPsi;
        } else {
            view.ViewPhi = view.ViewPhi + view.TurnPhi;
            view.ViewTheta = view.ViewTheta + view.TurnTheta;
        }
        DrawWorld(world, view, canvas, area, options);
        // The angles now hold this turn; an increment left pending would be added again by the
        // next drag or button press.
        ZeroIncrements(view);
    }
}

void Pan(PanDirection direction, World& world, ViewState& view, Canvas& canvas,
         const ViewArea& area, DrawOptions options) {
    switch (direction) {
        case PanDirection::Left:
            view.OffsetX = view.OffsetX - view.PanStep;
            break;
        case PanDirection::Right:
            view.OffsetX = view.OffsetX + view.PanStep;
            break;
        case PanDirection::Up:
            view.OffsetY = view.OffsetY - view.PanStep;
            break;
        case PanDirection::Down:
            view.OffsetY = view.OffsetY + view.PanStep;
            break;
    }
    RedrawView(world, view, canvas, area, options);
}

// Resets the scale and offsets only: angles, pending increments and steps stay, unlike in
// ResetViewState.
void MoveToCenter(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
                  DrawOptions options) {
    view.Scale = kStartScale;
    view.OffsetX = 0;
    view.OffsetY = 0;
    RedrawView(world, view, canvas, area, options);
}

void ResetViewState(World& world, ViewState& view) {
    // A default-constructed state supplies the start values, so they are not repeated here.
    // Members not copied below, such as SpinOn and NumbersOn, keep their setting, and a new member
    // has to be added by hand to be reset.
    const ViewState start;
    view.TurnTheta = start.TurnTheta;
    view.TurnPsi = start.TurnPsi;
    view.TurnPhi = start.TurnPhi;
    view.ViewTheta = start.ViewTheta;
    view.ViewPsi = start.ViewPsi;
    view.ViewPhi = start.ViewPhi;
    std::memcpy(view.RotationMatrix, start.RotationMatrix, sizeof view.RotationMatrix);
    view.Scale = start.Scale;
    view.OffsetX = start.OffsetX;
    view.OffsetY = start.OffsetY;
    view.TurnStep = start.TurnStep;
    view.ZoomStep = start.ZoomStep;
    view.PanStep = start.PanStep;
    if (world.ImageMode) BuildFigure(world);
}

void FitWorld(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
              DrawOptions options) {
    const std::vector<FlatPoint> points = ShownPoints(world, view);
    if (const std::optional<ViewFit> fit = FitPoints(points, area, view.Scale)) {
        // The scale and both offsets come from one fit and belong together, so they are replaced
        // as a set or not at all.
        view.Scale = fit->scale;
        view.OffsetX = fit->offsetX;
        view.OffsetY = fit->offsetY;
    }
    RedrawView(world, view, canvas, area, options);
}

void FollowCentre(const World& world, ViewState& view) {
    // In image mode the offsets stay as they were.
    if (world.ImageMode) return;
    const std::vector<FlatPoint> points = ShownPoints(world, view);
    // The offsets are worked out for the current scale, so a change of Scale has to come before
    // this call. Without a result the last offsets stand.
    if (const std::optional<ViewOffsets> centre = CentrePoints(points, view.Scale)) {
        view.OffsetX = centre->offsetX;
        view.OffsetY = centre->offsetY;
    }
}

void ToggleNumbers(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
                   DrawOptions options) {
    view.NumbersOn = !view.NumbersOn;
    RedrawView(world, view, canvas, area, options);
}

void TimerTick(World& world, ViewState& view, Canvas& canvas, const ViewArea& area,
               DrawOptions options) {
    // The increments are not cleared here, so in image mode each tick turns the picture by them
    // again.
    if (view.SpinOn) RedrawView(world, view, canvas, area, options);
}

}  // namespace korvelan
