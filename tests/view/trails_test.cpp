// Trails: what they keep, what clears them, and how they are drawn.
#include "view/trails.h"

#include <gtest/gtest.h>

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
    DrawWorld(world, view, canvas, area, true);
    EXPECT_EQ(canvas.At(40, 50), kTrailColour);
    EXPECT_EQ(canvas.At(99, 50), kTrailColour);
    EXPECT_EQ(canvas.At(100, 50), kLime);  // the square covers the trail's end
    EXPECT_EQ(canvas.At(101, 50), kLime);
    EXPECT_EQ(canvas.At(39, 50), kBlack);
    EXPECT_EQ(canvas.At(70, 49), kBlack);

    // Panning moves the trail with the world.
    view.OffsetY = 10;
    canvas.Reset();
    DrawWorld(world, view, canvas, area, true);
    EXPECT_EQ(canvas.At(40, 60), kTrailColour);
    EXPECT_EQ(canvas.At(40, 50), kBlack);
    // Turned half round about the vertical axis: the trail lies to the right.
    view.ViewPhi = 3.14159265358979323846L;
    canvas.Reset();
    DrawWorld(world, view, canvas, area, true);
    EXPECT_EQ(canvas.At(159, 60), kTrailColour);
    EXPECT_EQ(canvas.At(60, 60), kBlack);

    // Not shown: no trail.
    view.TrailsShown = nullptr;
    canvas.Reset();
    DrawWorld(world, view, canvas, area, true);
    EXPECT_EQ(canvas.CountOf(kTrailColour), 0);
}

}  // namespace
}  // namespace korvelan
