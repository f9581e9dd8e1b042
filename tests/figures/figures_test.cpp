// SPDX-License-Identifier: MIT
// The tetra spiral, the easy square, and what each leaves alone.
#include "figures/figures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvelan {
namespace {

// A world as a loaded file leaves it: every slot present, every value distinct.
World LoadedWorld() {
    World w;
    for (int k = 1; k <= GravonCount; ++k) {
        // A value is 100 times the slot plus a small number for its array: slot 12 has X 1203 and
        // W 1208. None is zero, so a cleared or misplaced value shows at once.
        const Extended80 base = k * 100;
        w.Present[k] = 1;
        w.A[k] = base + 1;
        w.B[k] = base + 2;
        w.X[k] = w.NextX[k] = w.ShownX[k] = base + 3;
        w.Y[k] = w.NextY[k] = w.ShownY[k] = base + 4;
        w.Z[k] = w.NextZ[k] = w.ShownZ[k] = base + 5;
        w.V[k] = w.NextV[k] = base + 6;
        w.U[k] = w.NextU[k] = base + 7;
        w.W[k] = w.NextW[k] = base + 8;
    }
    // The settings are nonzero as well, so ExpectHeadKept would notice if building a figure reset
    // them.
    w.Dt = 0.001L;
    w.AnnihilationDistance = 0.25L;
    w.AnnihilationOn = 1;
    return w;
}

// Every array of slot k but the shown positions is as in `before`.
void ExpectSlotKept(const World& before, const World& after, int k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(after.Present[k], before.Present[k]);
    // The shown positions are left out because building a figure rewrites them. Exact equality is
    // right here, as kept values are not recalculated.
    for (auto arr : {&World::A, &World::B, &World::X, &World::Y, &World::Z, &World::V, &World::U,
                     &World::W, &World::NextX, &World::NextY, &World::NextZ, &World::NextV,
                     &World::NextU, &World::NextW}) {
        EXPECT_EQ((after.*arr)[k], (before.*arr)[k]);
    }
}

void ExpectHeadKept(const World& before, const World& after) {
    EXPECT_EQ(after.Dt, before.Dt);
    EXPECT_EQ(after.AnnihilationDistance, before.AnnihilationDistance);
    EXPECT_EQ(after.AnnihilationOn, before.AnnihilationOn);
}

// Turns a value into a whole number of 1e-10 units, so 0.5 becomes 5000000000. Both sides of a
// comparison are rounded this way, which makes it one of printed decimals and not of the last
// bits.
long long TenDecimals(Extended80 v) {
    return std::llround(v * 1e10L);
}

TEST(DividePoint, DividesInTheRatioCountedFromTheSecondPoint) {
    struct Case {
        double a;
        Point3 p1, p2, want;
    };
    // The expected points fit (a * P1 + P2) / (a + 1). With a = 0.5, x is (0.5 * 3 + 0) / 1.5 = 1.
    // A larger ratio moves the result towards P1, so swapping the points changes the answer unless
    // a is 1.
    const Case cases[] = {
        {1, {2, 4, 6}, {0, 0, 0}, {1, 2, 3}},    // midpoint
        {0.5, {3, 3, 3}, {0, 0, 3}, {1, 1, 3}},  // a third of the way from P2
        {2, {1, 0, -1}, {4, 0, 2}, {2, 0, 0}},   // two thirds of the way from P2
    };
    for (const Case& c : cases) {
        const Point3 p = DividePoint(c.a, c.p1, c.p2);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.z, c.want.z);
    }
}

TEST(BuildFigure, TetraSpiralMatchesTheTableAndTouchesOnlyShownPositions) {
    const long double want[19][3] = {
        {0, 0, 0},
        {1, 0, 0},
        {0.5L, 0, 0.8660254038L},
        {0.5L, 0.7071067812L, 0.2886751346L},
        {0.5L, -0.7071067812L, 0.2886751346L},
        {0.5L, -0.4714045208L, -0.6735753141L},
        {0.5L, 0.3928371007L, -0.7377253440L},
        {1.3333333333L, -0.0523782801L, -0.9408671053L},
        {1.3888888889L, -0.7420256346L, -0.3385696023L},
        {1.9814814815L, -0.0581980890L, -0.1793824910L},
        {1.4876543210L, 0.6683080552L, -0.4082634620L},
        {1.6460905350L, 0.4591182576L, 0.5491031367L},
        {1.5973936900L, -0.4010279428L, 0.6547438924L},
        {2.4833104710L, -0.0000718495L, 0.6829763587L},
        {2.4765279683L, 0.6682601555L, 0.0470541105L},
        {2.9814560788L, -0.0524581129L, -0.1820044846L},
        {2.4876373859L, -0.7420788564L, 0.1673388115L},
        {2.4837394932L, -0.5684181894L, -0.8123418014L},
        {2.4768139831L, 0.2893625956L, -0.9498246629L},
    };
    const World before = LoadedWorld();
    World w = before;
    // ImageMode selects the pictures and FigureMode 1 the spiral among them; with ImageMode off,
    // BuildFigure makes the easy square.
    w.ImageMode = true;
    w.FigureMode = 1;
    BuildFigure(w);
    for (int k = 1; k <= 19; ++k) {
        SCOPED_TRACE(k);
        // Slots count from 1 and table rows from 0, hence k - 1.
        EXPECT_EQ(TenDecimals(w.ShownX[k]), TenDecimals(want[k - 1][0]));
        EXPECT_EQ(TenDecimals(w.ShownY[k]), TenDecimals(want[k - 1][1]));
        EXPECT_EQ(TenDecimals(w.ShownZ[k]), TenDecimals(want[k - 1][2]));
    }
    // The ratio handed to DividePoint is exactly 0.5: then P7.x is 0.5, the
    // centroid of face 6-2-7 has x = (0.5 * 0.5 + 0.75) / 1.5, and P8.x twice that.
    EXPECT_EQ(w.ShownX[7], 0.5L);
    // Exact equality catches a ratio that is slightly off, which the ten decimals above might
    // hide. The centroid is at x = (0.25 + 0.75) / 1.5 = 2/3. Slot 8 is slot 1, at the origin,
    // mirrored through it, which gives 4/3, the 1.3333333333 of the table.
    EXPECT_EQ(w.ShownX[8], ((0.5L * 0.5L + 0.75L) / 1.5L) * 2);
    // The spiral has 19 points. The slots after them held nonzero shown positions, so the zeros
    // prove that they were cleared.
    for (int k = 20; k <= GravonCount; ++k) {
        EXPECT_EQ(w.ShownX[k], 0);
        EXPECT_EQ(w.ShownY[k], 0);
        EXPECT_EQ(w.ShownZ[k], 0);
    }
    // All slots are checked, the 19 drawn ones too: a picture changes what is shown and not the
    // gravons themselves.
    for (int k = 1; k <= GravonCount; ++k) ExpectSlotKept(before, w, k);
    ExpectHeadKept(before, w);

    // A second call leaves the very same numbers.
    World again = w;
    BuildFigure(again);
    // Equality is exact, so the figure must not build on the shown positions left by the call
    // before, or rounding errors would add up.
    for (int k = 1; k <= GravonCount; ++k) {
        EXPECT_EQ(again.ShownX[k], w.ShownX[k]);
        EXPECT_EQ(again.ShownY[k], w.ShownY[k]);
        EXPECT_EQ(again.ShownZ[k], w.ShownZ[k]);
    }
}

TEST(BuildFigure, UnknownPictureLeavesOnlyClearedShownPositions) {
    // The values lie on both sides of the known picture 1. An unknown number is no error, but the
    // old shown positions must still be gone.
    for (int mode : {0, 2, -1}) {
        SCOPED_TRACE(mode);
        const World before = LoadedWorld();
        World w = before;
        w.ImageMode = true;
        w.FigureMode = mode;
        BuildFigure(w);
        for (int k = 1; k <= GravonCount; ++k) {
            EXPECT_EQ(w.ShownX[k], 0);
            EXPECT_EQ(w.ShownY[k], 0);
            EXPECT_EQ(w.ShownZ[k], 0);
            ExpectSlotKept(before, w, k);
        }
        ExpectHeadKept(before, w);
    }
}

TEST(BuildFigure, EasySquareOverALoadedWorldKeepsSlotsFiveOn) {
    const World before = LoadedWorld();
    World w = before;
    w.ImageMode = false;
    BuildFigure(w);

    // The L suffix matters: 0.212 as a double is a different number in extended precision, and the
    // exact comparisons below would fail.
    const Extended80 c = 0.212L;
    // All corners have y = c, so the square lies in one plane with sides of 0.424. The slots go
    // round its edge, each corner differing from the one before in a single coordinate.
    const Extended80 corners[4][3] = {{c, c, -c}, {c, c, c}, {-c, c, c}, {-c, c, -c}};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(w.Present[k], 0);
        EXPECT_EQ(w.A[k], 5);
        EXPECT_EQ(w.B[k], 1.5L);
        EXPECT_EQ(w.ShownX[k], corners[k - 1][0]);
        EXPECT_EQ(w.ShownY[k], corners[k - 1][1]);
        EXPECT_EQ(w.ShownZ[k], corners[k - 1][2]);
        // Unlike a picture, the easy square changes the gravons themselves: stored, next and shown
        // positions must agree.
        EXPECT_EQ(w.X[k], w.ShownX[k]);
        EXPECT_EQ(w.Y[k], w.ShownY[k]);
        EXPECT_EQ(w.Z[k], w.ShownZ[k]);
        EXPECT_EQ(w.NextX[k], w.X[k]);
        EXPECT_EQ(w.NextY[k], w.Y[k]);
        EXPECT_EQ(w.NextZ[k], w.Z[k]);
        // The four gravons start at rest. The loaded velocities, such as 106 for V of slot 1, must
        // be cleared in both the current and the next arrays.
        for (auto arr :
             {&World::V, &World::U, &World::W, &World::NextV, &World::NextU, &World::NextW}) {
            EXPECT_EQ((w.*arr)[k], 0);
        }
    }
    for (int k = 5; k <= GravonCount; ++k) {
        // The loaded gravons stay present with their positions although their shown positions are
        // cleared: slot 5 keeps X at 503 while ShownX becomes 0.
        ExpectSlotKept(before, w, k);
        EXPECT_EQ(w.ShownX[k], 0);
        EXPECT_EQ(w.ShownY[k], 0);
        EXPECT_EQ(w.ShownZ[k], 0);
    }
    ExpectHeadKept(before, w);
}

TEST(BuildFigure, EasySquareOnAnEmptyWorldMakesExactlyFourGravons) {
    World w;
    w.ImageMode = false;
    BuildFigure(w);
    int present = 0;
    // Adds one for each nonzero flag, so the count does not depend on which nonzero value marks a
    // gravon as present.
    for (int k = 1; k <= GravonCount; ++k) present += w.Present[k] != 0;
    EXPECT_EQ(present, 4);
    // The total alone would also fit four other slots, so the slots are checked too.
    for (int k = 1; k <= 4; ++k) EXPECT_NE(w.Present[k], 0);
}

}  // namespace
}  // namespace korvelan
