// SPDX-License-Identifier: MIT
// Trails: what they keep, what clears them, and how they are drawn.
#include "view/trails.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/view/recording_canvas.h"
#include "view/drawing.h"
#include "view/projection.h"

namespace korvelan {
namespace {

World OneGravonAt(Extended80 x) {
    World world;
    world.Present[1] = 1;
    world.A[1] = 1;
    world.X[1] = world.ShownX[1] = x;
    return world;
}

TEST(Trails, KeepTheLastPositionsOldestFirst) {
    Trails trails;
    World world = OneGravonAt(0);
    for (int n = 0; n < kTrailLength + 100; ++n) {
        world.ShownX[1] = n;
        trails.Record(world);
    }
    EXPECT_EQ(trails.Length(1), kTrailLength);
    EXPECT_EQ(trails.At(1, 0).x, 100);
    EXPECT_EQ(trails.At(1, kTrailLength - 1).x, kTrailLength + 99);
    EXPECT_EQ(trails.Length(2), 0);  // never present
}

TEST(Trails, AGravonThatLeavesLosesItsTrail) {
    Trails trails;
    World world = OneGravonAt(0);
    world.Present[2] = 1;
    trails.Record(world);
    trails.Record(world);
    world.Present[2] = 0;  // annihilated
    trails.Record(world);
    EXPECT_EQ(trails.Length(1), 3);
    EXPECT_EQ(trails.Length(2), 0);
    world.Present[2] = 1;  // back: a new trail
    trails.Record(world);
    EXPECT_EQ(trails.Length(2), 1);
    trails.Clear();
    EXPECT_EQ(trails.Length(1), 0);
}

// A gravon moved from x = -1 to x = 0 along the centre row: 60 pixels of
// trail under the view's projection, the square drawn over its end.
TEST(Trails, AreDrawnUnderTheSquaresAndMoveWithTheView) {
    const ViewArea area{200, 100};
    ViewState view;
    UpdateCentre(view, area.width, area.panelTop);  // (100, 50)
    Trails trails;
    view.TrailsShown = &trails;
    World world = OneGravonAt(-1);
    trails.Record(world);
    world.X[1] = world.ShownX[1] = 0;
    trails.Record(world);

    RecordingCanvas canvas(area.width, area.panelTop);
    DrawWorld(world, view, canvas, area, DrawOptions{CmMark::Stopped});
    EXPECT_EQ(canvas.At(40, 50), kTrailColour);
    EXPECT_EQ(canvas.At(99, 50), kTrailColour);
    EXPECT_EQ(canvas.At(100, 50), kLime);  // the square covers the trail's end
    EXPECT_EQ(canvas.At(101, 50), kLime);
    EXPECT_EQ(canvas.At(39, 50), kBlack);
    EXPECT_EQ(canvas.At(70, 49), kBlack);

    // Panning moves the trail with the world.
    view.OffsetY = 10;
    canvas.Reset();
    DrawWorld(world, view, canvas, area, DrawOptions{CmMark::Stopped});
    EXPECT_EQ(canvas.At(40, 60), kTrailColour);
    EXPECT_EQ(canvas.At(40, 50), kBlack);
    // Turned half round about the vertical axis: the trail lies to the right.
    view.ViewPhi = 3.14159265358979323846L;
    canvas.Reset();
    DrawWorld(world, view, canvas, area, DrawOptions{CmMark::Stopped});
    EXPECT_EQ(canvas.At(159, 60), kTrailColour);
    EXPECT_EQ(canvas.At(60, 60), kBlack);

    // Not shown: no trail.
    view.TrailsShown = nullptr;
    canvas.Reset();
    DrawWorld(world, view, canvas, area, DrawOptions{CmMark::Stopped});
    EXPECT_EQ(canvas.CountOf(kTrailColour), 0);
}

// The trails give the pixels of a line between every two positions one after
// the other, whichever of them the drawing leaves out as drawing nothing:
// gravons creeping by less than a pixel a pass, jumping, leaving the view and
// the pixel range and coming back, under a turned and zoomed view.
TEST(Trails, DrawTheLinesBetweenAllTheirPositions) {
    const ViewArea area{160, 120};
    ViewState view;
    UpdateCentre(view, area.width, area.panelTop);
    view.Scale = 90;
    ComputeMatrix(view, 0.3L, -0.2L, 1.1L);
    Trails trails;
    World world;
    std::mt19937_64 random(3);
    std::uniform_real_distribution<long double> start(-1.5L, 1.5L), creep(-0.004L, 0.004L);
    for (GravonIndex k = 1; k <= 6; ++k) {
        world.Present[k] = 1;
        world.ShownX[k] = start(random);
        world.ShownZ[k] = start(random);
    }
    for (int pass = 0; pass < kTrailLength + 50; ++pass) {
        for (GravonIndex k = 1; k <= 6; ++k) {
            world.ShownX[k] += creep(random);
            world.ShownY[k] += creep(random);
            world.ShownZ[k] += creep(random);
        }
        if (pass % 97 == 0) world.ShownX[2] += 0.7L;                // a jump
        world.ShownZ[3] = pass % 150 < 20 ? 1e12L : start(random);  // off the pixel range
        world.ShownX[4] += 0.01L;                                   // out of the view
        trails.Record(world);
    }

    RecordingCanvas drawn(area.width, area.panelTop), lines(area.width, area.panelTop);
    trails.Draw(world, view, drawn, area);
    for (GravonIndex k = 1; k <= 6; ++k) {
        for (int i = 1; i < trails.Length(k); ++i) {
            const Point3 a = trails.At(k, i - 1), b = trails.At(k, i);
            const Turned ta = TurnPoint(view, a.x, a.y, a.z), tb = TurnPoint(view, b.x, b.y, b.z);
            const ScreenPoint pa = ProjectToScreen(view, ta.tx, ta.tz);
            const ScreenPoint pb = ProjectToScreen(view, tb.tx, tb.tz);
            if (pa.drawable && pb.drawable) {
                DrawLine(lines, area, pa.x, pa.y, pb.x, pb.y, kTrailColour);
            }
        }
    }
    EXPECT_EQ(drawn.Pixels(), lines.Pixels());
    EXPECT_GT(drawn.CountOf(kTrailColour), 200);
}

}  // namespace
}  // namespace korvelan
