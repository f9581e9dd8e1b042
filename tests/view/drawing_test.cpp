// SPDX-License-Identifier: MIT
// Lines, the world drawing and the spiral picture on a recording canvas.
#include "view/drawing.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "figures/figures.h"
#include "tests/view/recording_canvas.h"
#include "view/projection.h"

namespace korvelan {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Gathers the touched pixels whatever their colour. Order and repeated painting are lost in the
// set, so it compares shapes only.
PixelSet Painted(const RecordingCanvas& canvas, int width, int height) {
    PixelSet set;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!(canvas.At(x, y) == kUnpainted)) set.insert({x, y});
    return set;
}

// The floating-point flags are sticky, so callers clear them just before the drawing under test.
// Inexact is left out on purpose, because ordinary rounding raises it.
bool Faulted() {
    return std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW) != 0;
}

TEST(ClearView, PaintsTheViewAreaBlackAndNothingElse) {
    // The canvas is 10 pixels larger than the area in both directions, so paint spilling over the
    // edge has somewhere to show.
    RecordingCanvas canvas(130, 90);
    ClearView(canvas, ViewArea{120, 80});
    EXPECT_EQ(canvas.CountOf(kBlack), 120 * 80);
    EXPECT_EQ(canvas.At(119, 79), kBlack);
    EXPECT_EQ(canvas.At(120, 0), kUnpainted);
    EXPECT_EQ(canvas.At(0, 80), kUnpainted);
}

TEST(DrawLine, WalksPixelsAndLeavesTheEndOut) {
    struct Case {
        int x0, y0, x1, y1;
        PixelSet want;
    };
    // A line takes one pixel for each step along its longer axis. From (0, 0) to (4, 1), y is 0.25
    // at x = 1 and stays 0, then 0.5 at x = 2 becomes 1. A line ending where it starts paints
    // nothing, since its sole pixel is the end.
    const Case cases[] = {
        {0, 0, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {5, 0, 0, 0, {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        // Halves go to the larger coordinate, so both directions agree.
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 1}, {1, 0}}},
        {0, 4, 2, 0, {{0, 4}, {1, 3}, {1, 2}, {2, 1}}},
        {2, 2, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        RecordingCanvas canvas(10, 10);
        DrawLine(canvas, c.x0, c.y0, c.x1, c.y1, kRed);
        EXPECT_EQ(Painted(canvas, 10, 10), c.want);
    }
}

TEST(DrawLine, ClippedWalkPaintsTheSamePixelsInsideTheArea) {
    const ViewArea area{100, 80};
    // The first three lines have ends outside the area, the third being steep with a single column
    // of sideways movement. The last lies wholly inside, where clipping must change nothing.
    const int lines[][4] = {
        {-1000, -300, 5000, 1500}, {50, 70, -3000, -20}, {30, -5000, 31, 5000}, {99, 79, 0, 0}};
    for (const auto& l : lines) {
        // The overload without an area walks the full line and serves as the reference for the
        // clipped one.
        RecordingCanvas whole(100, 80), clipped(100, 80);
        DrawLine(whole, l[0], l[1], l[2], l[3], kWhite);
        DrawLine(clipped, area, l[0], l[1], l[2], l[3], kWhite);
        EXPECT_EQ(whole.Pixels(), clipped.Pixels());
        // Two blank canvases would also be equal, so the line must have left something.
        EXPECT_GT(whole.CountOf(kWhite), 0);
    }
    // Two billion steps long: only the visible ones are walked.
    RecordingCanvas far(100, 80);
    // The slope is almost exactly one third: y is 10.33 at x = 11, 10.67 at x = 12 and 10 + 89 / 3
    // = 39.67 at x = 99, which round to 10, 11 and 40.
    DrawLine(far, area, 10, 10, INT_MAX, INT_MAX / 3, kWhite);
    EXPECT_EQ(far.At(10, 10), kWhite);
    EXPECT_EQ(far.At(11, 10), kWhite);
    EXPECT_EQ(far.At(12, 11), kWhite);
    EXPECT_EQ(far.At(99, 40), kWhite);
}

// A 120 x 80 view, centre (60, 40), 30 pixels per unit.
struct WorldFixture : testing::Test {
    World world;
    ViewState view;
    RecordingCanvas canvas{120, 80};
    const ViewArea area{120, 80};

    WorldFixture() {
        UpdateCentre(view, area.width, area.panelTop);
        view.Scale = 60;
    }
    // Fills a slot as a present gravon. With no turn, x runs to the right on the screen, z runs
    // down and y is depth that does not show.
    void Put(int k, Extended80 x, Extended80 y, Extended80 z, Extended80 a = 1) {
        world.Present[k] = 1;
        world.A[k] = a;
        world.ShownX[k] = x;
        world.ShownY[k] = y;
        world.ShownZ[k] = z;
    }
    // The given pixel is the top-left of a square two pixels wide.
    void ExpectSquare(int x, int y, Rgb colour) {
        for (int dy = 0; dy <= 1; ++dy)
            for (int dx = 0; dx <= 1; ++dx) EXPECT_EQ(canvas.At(x + dx, y + dy), colour);
    }
};

TEST_F(WorldFixture, SquaresNumbersAndTheStoppedCmMark) {
    Put(1, 1, 0, 0);       // 30 right of the centre
    Put(2, 0, 0, 1);       // 30 below
    Put(5, 0, 1, 0);       // depth only: the centre
    view.ScreenX[9] = 33;  // absent: keeps what it had
    view.ScreenY[9] = 44;
    view.NumbersOn = true;
    // A stopped mark is drawn at (0, 0), whatever the gravons weigh.
    DrawWorld(world, view, canvas, area, DrawOptions{CmMark::Stopped});

    ExpectSquare(90, 40, kLime);
    ExpectSquare(60, 70, kLime);
    ExpectSquare(60, 40, kLime);
    ExpectSquare(0, 0, kWhite);
    // Three separate squares of four pixels, so none overlaps another or the white mark.
    EXPECT_EQ(canvas.CountOf(kLime), 12);
    EXPECT_EQ(canvas.CountOf(kWhite), 4);
    EXPECT_EQ(canvas.CountOf(kBlack), 120 * 80 - 16);
    EXPECT_EQ(view.ScreenX[9], 33);
    EXPECT_EQ(view.ScreenY[9], 44);

    ASSERT_EQ(canvas.texts.size(), 4u);
    // Labels come in slot order with the mark's last, and each sits two pixels right of and below
    // its square's corner.
    const RecordingCanvas::Text want[] = {
        {92, 42, "1", kLime}, {62, 72, "2", kLime}, {62, 42, "5", kLime}, {2, 2, "Cm", kWhite}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas.texts[i].x, want[i].x);
        EXPECT_EQ(canvas.texts[i].y, want[i].y);
        EXPECT_EQ(canvas.texts[i].text, want[i].text);
        EXPECT_EQ(canvas.texts[i].colour, want[i].colour);
    }
}

TEST_F(WorldFixture, LargeGravonsAreSixBySixAroundTheDotWithTheirNumberBeside) {
    Put(1, 1, 0, 0);  // the dot's top-left pixel at (90, 40)
    Put(2, 0, 0, 1);  // (60, 70)
    view.NumbersOn = true;
    DrawWorld(world, view, canvas, area, DrawOptions{CmMark::Stopped, GravonLook::Large});

    for (const auto& [x, y] : {std::pair{90, 40}, std::pair{60, 70}}) {
        // Two more pixels on every side of the 2 x 2 dot make offsets -2 to 3. The checks at -3
        // and 4 catch a square that is too wide.
        for (int dy = -2; dy <= 3; ++dy)
            for (int dx = -2; dx <= 3; ++dx) EXPECT_EQ(canvas.At(x + dx, y + dy), kLime);
        EXPECT_EQ(canvas.At(x - 3, y), kBlack);
        EXPECT_EQ(canvas.At(x + 4, y), kBlack);
    }
    EXPECT_EQ(canvas.CountOf(kLime), 2 * 36);
    // The Cm mark keeps its small size; only gravons grow.
    EXPECT_EQ(canvas.CountOf(kWhite), 4);
    ASSERT_EQ(canvas.texts.size(), 3u);
    // The number moves out of the larger square's way: 90 + 4 = 94 across and 40 - 2 = 38 down.
    EXPECT_EQ(canvas.texts[0].x, 94);  // right of the square, level with its top
    EXPECT_EQ(canvas.texts[0].y, 38);
    EXPECT_EQ(canvas.texts[1].x, 64);
    EXPECT_EQ(canvas.texts[1].y, 68);
    EXPECT_EQ(canvas.texts[2].text, "Cm");
    EXPECT_EQ(canvas.texts[2].x, 2);
    EXPECT_EQ(canvas.texts[2].y, 2);
}

TEST_F(WorldFixture, CmMarkIsTheWeightedMeanOfSlotsOneThreeFiveSeven) {
    struct Case {
        Extended80 a3;
        std::int32_t x3, y3;  // where slot 3 (absent) was last drawn
        std::int32_t cmX, cmY;
    };
    const Case cases[] = {
        {3, 10, 20, 30, 25},  // (90 + 30) / 4, (40 + 60) / 4
        {1, 11, 20, 50, 30},  // 50.5 rounds to even
        {0, 10, 20, 90, 40},  // weightless: slot 1 alone
    };
    for (const Case& c : cases) {
        Put(1, 1, 0, 0);
        // Being absent does not take slot 3 out of the mean. Its weight and last screen position
        // still count, so they are set directly instead of through Put.
        world.Present[3] = 0;
        world.A[3] = c.a3;
        view.ScreenX[3] = c.x3;
        view.ScreenY[3] = c.y3;
        canvas.Reset();
        DrawWorld(world, view, canvas, area, DrawOptions{});
        // The mean is formed from whole screen pixels, not from world coordinates. Slot 1 weighs 1
        // and is drawn at (90, 40), the other share in each case.
        EXPECT_EQ(view.CmScreenX, c.cmX);
        EXPECT_EQ(view.CmScreenY, c.cmY);
        ExpectSquare(c.cmX, c.cmY, kWhite);
        ASSERT_FALSE(canvas.texts.empty());
        // The mark is drawn after the gravons, so its label is the last one recorded.
        EXPECT_EQ(canvas.texts.back().text, "Cm");
        EXPECT_EQ(canvas.texts.back().x, c.cmX + 2);
        EXPECT_EQ(canvas.texts.back().y, c.cmY + 2);
    }
}

TEST_F(WorldFixture, WithoutGravonOneTheMarkStaysAndIsStillDrawn) {
    // An arbitrary spot that no drawn gravon shares, so a mark that moved would be noticed.
    view.CmScreenX = 17;
    view.CmScreenY = 9;
    DrawWorld(world, view, canvas, area, DrawOptions{});  // no gravon at all
    EXPECT_EQ(view.CmScreenX, 17);
    EXPECT_EQ(view.CmScreenY, 9);
    ExpectSquare(17, 9, kWhite);
    EXPECT_EQ(canvas.CountOf(kWhite), 4);
    EXPECT_EQ(canvas.CountOf(kBlack), 120 * 80 - 4);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].x, 19);
    EXPECT_EQ(canvas.texts[0].y, 11);

    Put(3, 1, 0, 0, 2);  // a weighty gravon 3 does not move it either
    canvas.Reset();
    DrawWorld(world, view, canvas, area, DrawOptions{});
    EXPECT_EQ(view.CmScreenX, 17);
    EXPECT_EQ(view.CmScreenY, 9);
    ExpectSquare(17, 9, kWhite);
    ExpectSquare(90, 40, kLime);
}

TEST_F(WorldFixture, UndefinedCmMeanKeepsTheMarkAndRaisesNoFault) {
    const Extended80 nan = std::numeric_limits<Extended80>::quiet_NaN();
    const Extended80 cases[][2] = {
        {1, -1},                          // weights sum to zero
        {nan, 0},                         // no weight at all
        {1, -1 + std::ldexp(1.0L, -60)},  // 90 * 2^60 is off the 32-bit range
    };
    for (const auto& c : cases) {
        Put(1, 1, 0, 0, c[0]);
        world.A[3] = c[1];
        // With slot 3 at the origin, the weighted x sum is slot 1's 90 alone. In the last case the
        // weights leave 2^-60, which makes the quotient too large for a pixel.
        view.ScreenX[3] = view.ScreenY[3] = 0;
        view.CmScreenX = 17;
        view.CmScreenY = 9;
        canvas.Reset();
        // Clears what earlier arithmetic may have raised, so the check below speaks for DrawWorld
        // alone.
        std::feclearexcept(FE_ALL_EXCEPT);
        DrawWorld(world, view, canvas, area, DrawOptions{});
        EXPECT_FALSE(Faulted());
        EXPECT_EQ(view.CmScreenX, 17);
        EXPECT_EQ(view.CmScreenY, 9);
        ExpectSquare(17, 9, kWhite);
        ExpectSquare(90, 40, kLime);  // the rest is drawn as usual
    }
}

TEST_F(WorldFixture, PointsBeyondThePixelRangeAreLeftOut) {
    const Extended80 inf = std::numeric_limits<Extended80>::infinity();
    Put(1, 1, 0, 0);
    Put(2, inf, 0, 0);
    Put(3, 1e30L, 0, 0);
    Put(4, 0, 0, std::numeric_limits<Extended80>::quiet_NaN());
    Put(6, std::numeric_limits<Extended80>::max(), 0, 0);  // overflows when turned and scaled
    for (int k : {2, 3, 4, 6}) {
        // Recognisable old positions: a point that cannot be placed must keep them and be marked
        // undrawable, not receive a clamped or wrapped value.
        view.ScreenX[k] = 5;
        view.ScreenY[k] = 6;
    }
    view.NumbersOn = true;
    std::feclearexcept(FE_ALL_EXCEPT);
    DrawWorld(world, view, canvas, area, DrawOptions{CmMark::Stopped});
    EXPECT_FALSE(Faulted());
    for (int k : {2, 3, 4, 6}) {
        EXPECT_FALSE(view.ScreenDrawable[k]) << k;
        EXPECT_EQ(view.ScreenX[k], 5) << k;
        EXPECT_EQ(view.ScreenY[k], 6) << k;
    }
    EXPECT_TRUE(view.ScreenDrawable[1]);
    // Four lime pixels are gravon 1's square, so none of the four unplaceable points left a trace.
    EXPECT_EQ(canvas.CountOf(kLime), 4);
    ASSERT_EQ(canvas.texts.size(), 2u);  // "1" and "Cm"
    EXPECT_EQ(canvas.texts[0].text, "1");
}

// The spiral in a 400 x 200 view, centre (200, 100), 60 pixels per unit:
// P1 (200, 100), P2 (260, 100), P3 (230, 152).
struct ImageFixture : testing::Test {
    World world;
    ViewState view;
    RecordingCanvas canvas{400, 200};
    const ViewArea area{400, 200};

    ImageFixture() {
        UpdateCentre(view, area.width, area.panelTop);
        world.ImageMode = true;
        world.FigureMode = 1;
        BuildFigure(world);
        // The picture has 19 points. The slots after them get a marker once the figure is built,
        // so tests can see that drawing and turning leave them alone.
        for (int k = 20; k <= GravonCount; ++k) world.ShownX[k] = 7;
    }
};

TEST_F(ImageFixture, EdgesInTheirColoursTheLaterOnTop) {
    DrawImage(world, view, canvas, area);
    EXPECT_EQ(view.ScreenX[1], 200);
    EXPECT_EQ(view.ScreenX[2], 260);
    EXPECT_EQ(view.ScreenY[2], 100);
    // Point 3 lies 30 pixels right of and 52 below the centre, the second figure being rounded.
    EXPECT_EQ(view.ScreenX[3], 230);
    EXPECT_EQ(view.ScreenY[3], 152);
    // P1-P2 is white but where the later red edge P5-P6 crosses it at x = 230.
    for (int x = 201; x < 260; ++x) {
        EXPECT_EQ(canvas.At(x, 100), x == 230 ? kRed : kWhite) << x;
    }
    EXPECT_EQ(canvas.At(200, 100), kRed);    // the red edges from P1 start there
    EXPECT_EQ(canvas.At(260, 100), kRed);    // and the last edges from P2
    EXPECT_EQ(canvas.At(215, 126), kRed);    // half way along P3-P1
    EXPECT_EQ(canvas.At(261, 100), kWhite);  // P2-P10, white
    EXPECT_EQ(canvas.At(262, 100), kWhite);
    // P10-P16 runs along y = 89 from x = 319 to 379; P17-P18 crosses it at 349,
    // and P15-P16, drawn right after it, ends on its last pixel.
    for (int x = 321; x < 379; ++x) {
        EXPECT_EQ(canvas.At(x, 89), x == 349 || x == 378 ? kRed : kWhite) << x;
    }
    EXPECT_TRUE(canvas.texts.empty());
    for (int k = 20; k <= GravonCount; ++k) EXPECT_EQ(world.ShownX[k], 7);
}

TEST_F(ImageFixture, NumbersSitExactlyOnTheirPoints) {
    view.NumbersOn = true;
    DrawImage(world, view, canvas, area);
    ASSERT_EQ(canvas.texts.size(), 19u);
    for (int i = 1; i <= 19; ++i) {
        const auto& t = canvas.texts[i - 1];
        EXPECT_EQ(t.text, std::to_string(i));
        // Picture numbers have no offset, unlike the gravon labels, which stand two pixels off.
        // The texts count from 0 and the points from 1.
        EXPECT_EQ(t.x, view.ScreenX[i]);
        EXPECT_EQ(t.y, view.ScreenY[i]);
        EXPECT_EQ(t.colour, kLime);
    }
    EXPECT_EQ(canvas.texts[2].x, 230);
    EXPECT_EQ(canvas.texts[2].y, 152);
}

TEST_F(ImageFixture, OtherPicturesLeaveTheViewBlack) {
    world.FigureMode = 2;
    // A waiting turn is set to show that an unknown picture is not merely left undrawn: its points
    // are not turned and its screen positions not computed.
    view.TurnPsi = 0.5L;
    const Extended80 x3 = world.ShownX[3];
    DrawImage(world, view, canvas, area);
    EXPECT_EQ(canvas.CountOf(kBlack), 400 * 200);
    EXPECT_EQ(world.ShownX[3], x3);
    EXPECT_EQ(view.ScreenX[3], 0);
}

TEST_F(ImageFixture, ZeroIncrementsRedrawTheSamePictureAPendingTurnTurnsItAgain) {
    DrawImage(world, view, canvas, area);
    const auto first = canvas.Pixels();
    canvas.Reset();
    DrawImage(world, view, canvas, area);
    EXPECT_EQ(canvas.Pixels(), first);

    // DrawImage applies the increment to the stored points and does not clear it, so two draws in
    // a row give two different pictures. A caller wanting a single turn has to zero it afterwards.
    view.TurnPsi = 0.1L;
    canvas.Reset();
    DrawImage(world, view, canvas, area);
    const auto turned = canvas.Pixels();
    EXPECT_NE(turned, first);
    canvas.Reset();
    DrawImage(world, view, canvas, area);
    EXPECT_NE(canvas.Pixels(), turned);
    for (int k = 20; k <= GravonCount; ++k) EXPECT_EQ(world.ShownX[k], 7);
}

TEST_F(ImageFixture, HugeScalesClipOrSkipEdges) {
    view.Scale = 1e9L;  // P2 half a billion pixels away: drawable, clipped
    DrawImage(world, view, canvas, area);
    EXPECT_EQ(canvas.At(201, 100), kWhite);
    EXPECT_EQ(canvas.At(399, 100), kWhite);

    // Half the scale is 5e9 pixels for point 2, past the 32-bit limit of about 2.1e9, while the
    // 5e8 of the scale before still fitted.
    view.Scale = 1e10L;  // only P1, at the centre, still fits 32 bits
    canvas.Reset();
    std::feclearexcept(FE_ALL_EXCEPT);
    DrawImage(world, view, canvas, area);
    EXPECT_FALSE(Faulted());
    EXPECT_TRUE(view.ScreenDrawable[1]);
    EXPECT_FALSE(view.ScreenDrawable[2]);
    // An edge needs both ends drawable. Point 1 alone has no edge to show, so the view stays
    // black.
    EXPECT_EQ(canvas.CountOf(kBlack), 400 * 200);
}

TEST_F(ImageFixture, RedrawViewFollowsTheMode) {
    RedrawView(world, view, canvas, area, DrawOptions{CmMark::Stopped});
    EXPECT_GT(canvas.CountOf(kRed), 0);
    EXPECT_TRUE(canvas.texts.empty());

    // Switching the flag is enough to change what is drawn, with no rebuilding in between. No
    // gravon is present here, which leaves the mark's label as the sole text.
    world.ImageMode = false;
    canvas.Reset();
    RedrawView(world, view, canvas, area, DrawOptions{CmMark::Stopped});
    EXPECT_EQ(canvas.CountOf(kRed), 0);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "Cm");
}

}  // namespace
}  // namespace korvelan
