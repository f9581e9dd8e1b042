// SPDX-License-Identifier: MIT
// Turn buttons, zoom, track bar, mouse drags, pan and centring.
#include "view/controls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "figures/figures.h"
#include "tests/view/recording_canvas.h"
#include "view/fit_view.h"
#include "view/projection.h"

namespace korvelan {
namespace {

// The StopCm box's state at start.
const DrawOptions kCmStopped{CmMark::Stopped};

// A 400 x 200 view (centre 200, 100) showing the spiral or, in world mode, the
// easy square.
struct ControlsFixture : testing::Test {
    World world;
    ViewState view;
    RecordingCanvas canvas{400, 200};
    const ViewArea area{400, 200};

    // Screen positions are measured from the centre, so it has to be set before a test draws. A
    // test that replaces the view must repeat this call.
    ControlsFixture() { UpdateCentre(view, area.width, area.panelTop); }
    // The mode fields go in before BuildFigure, which receives nothing but the world to tell it
    // what to build.
    void ImageMode() {
        world.ImageMode = true;
        world.FigureMode = 1;
        BuildFigure(world);
    }
    // FigureMode keeps whatever it had, so it is still 1 when a test has been through ImageMode
    // first.
    void WorldMode() {
        world.ImageMode = false;
        BuildFigure(world);
    }
    // The Turn fields hold a turn still to be applied, the View fields below the angles already
    // gathered. Both helpers compare exactly and take theta, psi, phi in that order.
    void ExpectIncrements(Extended80 theta, Extended80 psi, Extended80 phi) {
        EXPECT_EQ(view.TurnTheta, theta);
        EXPECT_EQ(view.TurnPsi, psi);
        EXPECT_EQ(view.TurnPhi, phi);
    }
    void ExpectAngles(Extended80 theta, Extended80 psi, Extended80 phi) {
        EXPECT_EQ(view.ViewTheta, theta);
        EXPECT_EQ(view.ViewPsi, psi);
        EXPECT_EQ(view.ViewPhi, phi);
    }
};

struct ButtonCase {
    TurnButton button;
    Extended80 theta, psi, phi;  // the signed step each button applies
};
// Phi runs against the other two pairs: the plain button adds the step and Phi1 subtracts it. A
// new view has a step of 0.01, so these are whole steps.
const ButtonCase kButtons[] = {
    {TurnButton::Teta, -0.01L, 0, 0}, {TurnButton::Teta1, 0.01L, 0, 0},
    {TurnButton::Psi, 0, -0.01L, 0},  {TurnButton::Psi1, 0, 0.01L, 0},
    {TurnButton::Phi, 0, 0, 0.01L},   {TurnButton::Phi1, 0, 0, -0.01L},
};

TEST_F(ControlsFixture, TurnButtonsInWorldModeAddTheirStepToOneAngle) {
    WorldMode();
    for (const ButtonCase& c : kButtons) {
        // A new ViewState forgets the centre along with the angles of the previous button, hence
        // the UpdateCentre after it.
        view = ViewState{};
        UpdateCentre(view, area.width, area.panelTop);
        canvas.Reset();
        TurnButtonClick(c.button, world, view, canvas, area, kCmStopped);
        ExpectAngles(c.theta, c.psi, c.phi);
        ExpectIncrements(0, 0, 0);
        // The fill count stands for the number of redraws, so a click that painted twice would
        // fail here.
        EXPECT_EQ(canvas.fills, 1);
    }
}

TEST_F(ControlsFixture, TurnButtonsInImageModeTurnThePictureOnce) {
    for (const ButtonCase& c : kButtons) {
        // A click in image mode rewrites the shown points themselves, so the picture is rebuilt
        // for each button to start from the same place.
        ImageMode();
        view = ViewState{};
        UpdateCentre(view, area.width, area.panelTop);
        // The expected matrix is worked out on a copy, leaving the view under test as it was. The
        // turned point must also be taken now, because the click overwrites point 3.
        ViewState expected = view;
        ComputeMatrix(expected, c.theta, c.psi, c.phi);
        const Turned want = TurnPoint(expected, world.ShownX[3], world.ShownY[3], world.ShownZ[3]);

        TurnButtonClick(c.button, world, view, canvas, area, kCmStopped);
        EXPECT_EQ(world.ShownX[3], want.tx);
        EXPECT_EQ(world.ShownY[3], want.ty);
        EXPECT_EQ(world.ShownZ[3], want.tz);
        ExpectIncrements(0, 0, 0);
        ExpectAngles(0, 0, 0);
    }
}

TEST_F(ControlsFixture, TurningThereAndBackRestoresThePictureButOnlyTheAngleInWorldMode) {
    ImageMode();
    const World start = world;
    view.TurnStep = 0.3L;
    TurnButtonClick(TurnButton::Teta, world, view, canvas, area, kCmStopped);
    // Makes sure the first click really moved the picture. Otherwise the comparison after the way
    // back would hold for two clicks that did nothing.
    EXPECT_GT(std::fabs(world.ShownY[3] - start.ShownY[3]), 0.1L);
    TurnButtonClick(TurnButton::Teta1, world, view, canvas, area, kCmStopped);
    for (int k = 1; k <= 19; ++k) {
        // Two turns in extended precision round along the way, by around 1e-19 for values near 1,
        // so the points come back close to the start rather than exactly onto it.
        EXPECT_NEAR(world.ShownX[k], start.ShownX[k], 1e-17L) << k;
        EXPECT_NEAR(world.ShownY[k], start.ShownY[k], 1e-17L) << k;
        EXPECT_NEAR(world.ShownZ[k], start.ShownZ[k], 1e-17L) << k;
    }

    WorldMode();
    const World square = world;
    TurnButtonClick(TurnButton::Teta, world, view, canvas, area, kCmStopped);
    // The step of 0.3 set for the picture still applies. The two world-mode clicks add -0.3 and
    // 0.3 to the same angle, which gives exactly zero again.
    EXPECT_EQ(view.ViewTheta, -0.3L);
    const std::int32_t y1 = view.ScreenY[1];
    TurnButtonClick(TurnButton::Teta1, world, view, canvas, area, kCmStopped);
    EXPECT_EQ(view.ViewTheta, 0);
    ExpectAngles(0, 0, 0);
    for (int k = 1; k <= GravonCount; ++k) {
        EXPECT_EQ(world.ShownX[k], square.ShownX[k]);
        EXPECT_EQ(world.ShownY[k], square.ShownY[k]);
        EXPECT_EQ(world.ShownZ[k], square.ShownZ[k]);
    }
    EXPECT_NE(view.ScreenY[1], y1);  // the square was drawn turned in between
}

TEST_F(ControlsFixture, WorldModeTurnTakesTheWholeIncrementAndZeroesOnlyItsOwn) {
    WorldMode();
    view.TurnTheta = 0.2L;  // left over from a spin of the picture
    view.TurnPsi = 0.3L;
    TurnButtonClick(TurnButton::Teta, world, view, canvas, area, kCmStopped);
    // The click adds its own -0.01 to the waiting 0.2 and moves the sum into the view angle. The
    // expected value is written as that difference so that it rounds the same way.
    EXPECT_EQ(view.ViewTheta, 0.2L - 0.01L);
    ExpectIncrements(0, 0.3L, 0);
}

TEST_F(ControlsFixture, ZoomOutShrinksBySubtractionThenByDivision) {
    WorldMode();
    // A zoom step of 3 takes 9 off per click, from 120 down to 21. Now 21 is less than nine steps
    // (27), so subtraction gives way to division by 3: 7, 7/3, 7/9. The last entry divides twice
    // to round as two clicks do.
    Extended80 want[] = {111, 102, 93, 84, 75, 66, 57, 48, 39, 30, 21, 7, 7.0L / 3, (7.0L / 3) / 3};
    for (Extended80 w : want) {
        canvas.Reset();
        ZoomOutClick(world, view, canvas, area, kCmStopped);
        EXPECT_EQ(view.Scale, w);
        EXPECT_EQ(canvas.fills, 1);
    }
    view.Scale = 27;  // exactly 9 steps: still subtracts
    ZoomOutClick(world, view, canvas, area, kCmStopped);
    EXPECT_EQ(view.Scale, 18);

    view.Scale = 120;
    // Zooming in adds the same three steps that zooming out takes away, 120 + 9 = 129.
    ZoomInClick(world, view, canvas, area, kCmStopped);
    EXPECT_EQ(view.Scale, 129);
}

TEST(TrackBarChange, SetsBothStepsFromThePosition) {
    struct Case {
        int position;
        Extended80 turn, zoom;
    };
    const Case cases[] = {
        {0, 0.0005L, 0.5L}, {1, 0.001L, 1}, {2, 0.002L, 2}, {3, 0.003L, 3},
        {4, 0.005L, 5},     {5, 0.01L, 7},  {6, 0.05L, 10}, {7, 0.1L, 15},
        {8, 0.5L, 20},      {9, 1, 30},     {10, 2, 50},
    };
    for (const Case& c : cases) {
        ViewState view;
        TrackBarChange(view, c.position);
        EXPECT_EQ(view.TurnStep, c.turn) << c.position;
        EXPECT_EQ(view.ZoomStep, c.zoom) << c.position;
    }
    ViewState view;
    // One past the last position in the table. The resulting pair, 0.01 and 3, is the one a new
    // view starts with, and no position in the table yields it.
    TrackBarChange(view, 11);
    EXPECT_EQ(view.TurnStep, 0.01L);
    EXPECT_EQ(view.ZoomStep, 3);
}

TEST_F(ControlsFixture, RightDragDownByAHundredTurnsThePictureHalfRound) {
    ImageMode();
    MouseDown(view, MouseGroup::Right, 50, 20);
    MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::Right, 50, 120);
    // The drag is 100 pixels down at a zoom step of 3, so 120 - 300 = -180. A negative scale
    // mirrors the picture through the centre, which looks like half a turn.
    EXPECT_EQ(view.Scale, -180);
    // A unit spans half the scale in pixels, here -90.
    EXPECT_EQ(view.ScreenX[2], 200 - 90);  // (1, 0, 0) now left of the centre
    ExpectIncrements(0, 0, 0);
}

TEST_F(ControlsFixture, RightDragSidewaysTurnsPsiInWorldMode) {
    WorldMode();
    MouseDown(view, MouseGroup::Right, 50, 20);
    MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::Right, 60, 20);
    // Ten pixels to the right give minus ten turn steps. The pointer stayed at the same height, so
    // the scale below is untouched.
    EXPECT_EQ(view.ViewPsi, -10 * 0.01L);
    EXPECT_EQ(view.Scale, 120);
    ExpectIncrements(0, 0, 0);
}

TEST_F(ControlsFixture, ReleaseWhereThePressWasChangesNothingButRedraws) {
    for (bool image : {true, false}) {
        // The conditional is used as a statement, for the call it makes. Both branches return
        // nothing.
        image ? ImageMode() : WorldMode();
        canvas.Reset();
        MouseDown(view, MouseGroup::LeftOrMiddle, 70, 30);
        MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::LeftOrMiddle, 70, 30);
        ExpectIncrements(0, 0, 0);
        ExpectAngles(0, 0, 0);
        EXPECT_EQ(view.Scale, 120);
        // A release without movement still repaints once.
        EXPECT_EQ(canvas.fills, 1);
    }
}

TEST_F(ControlsFixture, EachButtonGroupKeepsItsOwnOrigin) {
    WorldMode();
    MouseDown(view, MouseGroup::Right, 10, 10);
    MouseDown(view, MouseGroup::LeftOrMiddle, 50, 50);
    MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::Right, 10, 20);
    // Measured from its own press at (10, 10), the right drag is 10 pixels down, giving 90. Had
    // the later press at (50, 50) replaced that origin, the drag would count as 30 up and the
    // scale would be 210.
    EXPECT_EQ(view.Scale, 120 - 10 * 3);
    MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::LeftOrMiddle, 50, 52);
    // The left drag is 2 pixels down from (50, 50), and downward movement counts as positive
    // theta.
    EXPECT_EQ(view.ViewTheta, 2 * 0.01L);
    EXPECT_EQ(view.ViewPhi, 0);
}

TEST_F(ControlsFixture, SpinKeepsTheDragInImageModeUntilStop) {
    ImageMode();
    // With spin on, the release leaves the increments in place, so that timer ticks can apply them
    // over and over.
    view.SpinOn = true;
    MouseDown(view, MouseGroup::LeftOrMiddle, 100, 100);
    MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::LeftOrMiddle, 110, 95);
    // The drag goes 10 right and 5 up. The vertical part feeds theta, and the horizontal part
    // feeds phi with its sign reversed.
    ExpectIncrements(-5 * 0.01L, 0, -10 * 0.01L);
    ExpectAngles(0, 0, 0);

    // A timer tick turns the picture again.
    const Extended80 y3 = world.ShownY[3];
    TimerTick(world, view, canvas, area, kCmStopped);
    EXPECT_NE(world.ShownY[3], y3);
    // Spin switched off: the timer rests but the increments stay.
    view.SpinOn = false;
    canvas.Reset();
    TimerTick(world, view, canvas, area, kCmStopped);
    EXPECT_EQ(canvas.fills, 0);
    ExpectIncrements(-5 * 0.01L, 0, -10 * 0.01L);

    // Stopping clears the increments even though spin is already off. The resting tick painted
    // nothing, so the count of one below belongs to this call.
    StopTurnClick(world, view, canvas, area, kCmStopped);
    ExpectIncrements(0, 0, 0);
    EXPECT_EQ(canvas.fills, 1);
}

TEST_F(ControlsFixture, WithoutSpinOrInWorldModeADragLeavesNoIncrement) {
    ImageMode();
    const Extended80 y3 = world.ShownY[3];
    MouseDown(view, MouseGroup::LeftOrMiddle, 100, 100);
    MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::LeftOrMiddle, 110, 95);
    EXPECT_NE(world.ShownY[3], y3);  // turned once
    ExpectIncrements(0, 0, 0);

    WorldMode();
    // Spin makes no difference in world mode: the drag goes into the view angles and the
    // increments are cleared. The image-mode drag above left the angles at zero, so the values
    // below come from this drag alone.
    view.SpinOn = true;
    MouseDown(view, MouseGroup::LeftOrMiddle, 100, 100);
    MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::LeftOrMiddle, 110, 95);
    ExpectAngles(-5 * 0.01L, 0, -10 * 0.01L);
    ExpectIncrements(0, 0, 0);
}

TEST_F(ControlsFixture, PanMovesByPanStepAndMoveToCenterResetsAllButAngles) {
    WorldMode();
    struct Case {
        PanDirection direction;
        Extended80 x, y;
    };
    const Case cases[] = {{PanDirection::Left, -5, 0},
                          {PanDirection::Right, 5, 0},
                          {PanDirection::Up, 0, -5},
                          {PanDirection::Down, 0, 5}};
    for (const Case& c : cases) {
        // Pans add up, so the offsets return to zero to measure a single step of 5 pixels.
        view.OffsetX = view.OffsetY = 0;
        canvas.Reset();
        Pan(c.direction, world, view, canvas, area, kCmStopped);
        EXPECT_EQ(view.OffsetX, c.x);
        EXPECT_EQ(view.OffsetY, c.y);
        EXPECT_EQ(canvas.fills, 1);
    }

    view.Scale = 33;
    view.OffsetX = 12;
    view.ViewTheta = 0.4L;
    // A waiting increment is planted along with the angle, to show that recentring leaves both
    // alone and resets the scale and the offsets.
    view.TurnPsi = 0.2L;
    MoveToCenter(world, view, canvas, area, kCmStopped);
    EXPECT_EQ(view.Scale, 120);
    EXPECT_EQ(view.OffsetX, 0);
    EXPECT_EQ(view.OffsetY, 0);
    EXPECT_EQ(view.ViewTheta, 0.4L);
    EXPECT_EQ(view.TurnPsi, 0.2L);
}

TEST_F(ControlsFixture, FitWorldShowsEveryGravonOrPicturePointAndKeepsTheAngles) {
    for (const bool image : {false, true}) {
        SCOPED_TRACE(image ? "image mode" : "world mode");
        view = ViewState{};
        UpdateCentre(view, area.width, area.panelTop);
        image ? ImageMode() : WorldMode();
        // Far off and too small to see: a tenth of its size, a thousand pixels away.
        view.Scale = 12;
        view.OffsetX = 1000;
        view.ViewTheta = 0.3L;
        view.ViewPhi = -0.2L;
        const World before = world;
        canvas.Reset();
        FitWorld(world, view, canvas, area, kCmStopped);
        EXPECT_EQ(canvas.fills, 1);
        EXPECT_GT(view.Scale, 12);
        ExpectAngles(0.3L, 0, -0.2L);
        // The picture uses its points without a presence flag, whereas in world mode the empty
        // slots must be skipped because they have no fitted position.
        const int count = image ? kSpiralPointCount : GravonCount;
        int shown = 0;
        for (int k = 1; k <= count; ++k) {
            if (!image && !world.Present[k]) continue;
            ++shown;
            // One pixel of slack on each side allows for rounding to whole pixels.
            EXPECT_GE(view.ScreenX[k], kFitMargin - 1) << k;
            EXPECT_LE(view.ScreenX[k], area.width - kFitMargin + 1) << k;
            EXPECT_GE(view.ScreenY[k], kFitMargin - 1) << k;
            EXPECT_LE(view.ScreenY[k], area.panelTop - kFitMargin + 1) << k;
        }
        // Keeps the loop from passing without having checked anything, and makes sure there was an
        // extent to fit.
        EXPECT_GT(shown, 1);
        // The view only: in world mode the gravons stay where they are.
        if (!image) {
            for (int k = 1; k <= GravonCount; ++k) {
                EXPECT_EQ(world.ShownX[k], before.ShownX[k]);
                EXPECT_EQ(world.ShownZ[k], before.ShownZ[k]);
            }
        }
    }
}

TEST_F(ControlsFixture, FitWorldWithNothingPresentLeavesTheViewAndRedraws) {
    WorldMode();
    // Without a present gravon there is no extent to fit, so scale and offset must survive
    // unchanged while the redraw still happens.
    for (int k = 1; k <= GravonCount; ++k) world.Present[k] = 0;
    view.Scale = 33;
    view.OffsetY = 7;
    FitWorld(world, view, canvas, area, kCmStopped);
    EXPECT_EQ(view.Scale, 33);
    EXPECT_EQ(view.OffsetX, 0);
    EXPECT_EQ(view.OffsetY, 7);
    EXPECT_EQ(canvas.fills, 1);
}

TEST_F(ControlsFixture, FollowCentresTheMeanOfThePresentGravonsInWorldModeOnly) {
    WorldMode();
    for (int k = 1; k <= GravonCount; ++k) world.Present[k] = 0;
    world.Present[1] = world.Present[2] = 1;
    world.ShownX[1] = 1;
    world.ShownZ[1] = 0;
    world.ShownX[2] = 3;
    world.ShownZ[2] = -1;
    view.Scale = 20;
    // FollowCentre gets no canvas: it changes the offsets and leaves painting to the caller. The
    // offset is the mean times minus the pixels per unit, so that the mean lands on the centre.
    FollowCentre(world, view);
    EXPECT_EQ(view.OffsetX, -20);  // mean x 2, 10 pixels a unit
    EXPECT_EQ(view.OffsetY, 5);    // mean z -0.5
    EXPECT_EQ(view.Scale, 20);

    ImageMode();
    // Equal non-zero offsets would show both a reset to zero and a shift.
    view.OffsetX = view.OffsetY = 3;
    FollowCentre(world, view);
    EXPECT_EQ(view.OffsetX, 3);
    EXPECT_EQ(view.OffsetY, 3);
}

TEST_F(ControlsFixture, NumbersToggleRedraws) {
    WorldMode();
    ToggleNumbers(world, view, canvas, area, kCmStopped);
    EXPECT_TRUE(view.NumbersOn);
    EXPECT_EQ(canvas.texts.size(), 5u);  // four slot numbers and "Cm"
    canvas.Reset();
    ToggleNumbers(world, view, canvas, area, kCmStopped);
    EXPECT_FALSE(view.NumbersOn);
    // The centre-of-mass label does not depend on the switch, so it remains when the numbers go.
    EXPECT_EQ(canvas.texts.size(), 1u);
}

}  // namespace
}  // namespace korvelan

namespace korvelan {
namespace {

TEST_F(ControlsFixture, ResetViewStateRestoresTheStartUpView) {
    for (const bool image : {true, false}) {
        SCOPED_TRACE(image ? "image mode" : "world mode");
        view = ViewState{};
        UpdateCentre(view, area.width, area.panelTop);
        image ? ImageMode() : WorldMode();
        const World built = world;
        view.SpinOn = view.NumbersOn = true;
        // Position 9 sets the steps to 1 and 30, far from the start-up values, so a step that was
        // not reset would stand out.
        TrackBarChange(view, 9);
        MouseDown(view, MouseGroup::LeftOrMiddle, 100, 100);
        MouseUp(world, view, canvas, area, kCmStopped, MouseGroup::LeftOrMiddle, 110, 95);
        ZoomInClick(world, view, canvas, area, kCmStopped);
        Pan(PanDirection::Up, world, view, canvas, area, kCmStopped);

        // In image mode the drag has turned the shown points themselves. Hence the reset needs the
        // world as well as the view.
        ResetViewState(world, view);
        ExpectIncrements(0, 0, 0);
        ExpectAngles(0, 0, 0);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_EQ(view.RotationMatrix[r][c], r == c ? 1 : 0);
        }
        EXPECT_EQ(view.Scale, 120);
        EXPECT_EQ(view.OffsetX, 0);
        EXPECT_EQ(view.OffsetY, 0);
        EXPECT_EQ(view.TurnStep, 0.01L);
        EXPECT_EQ(view.ZoomStep, 3);
        // Switches stay as they are; the picture is as first built.
        EXPECT_TRUE(view.SpinOn);
        EXPECT_TRUE(view.NumbersOn);
        for (int k = 1; k <= GravonCount; ++k) {
            // Compared exactly, so turning the picture back would not be enough: it would leave
            // the rounding that the there-and-back test has to tolerate.
            EXPECT_EQ(world.ShownX[k], built.ShownX[k]) << k;
            EXPECT_EQ(world.ShownY[k], built.ShownY[k]) << k;
            EXPECT_EQ(world.ShownZ[k], built.ShownZ[k]) << k;
        }
    }
}

}  // namespace
}  // namespace korvelan
