// SPDX-License-Identifier: MIT
// The extended XYZ trajectory writer.
#include "documents/exports/xyz_trajectory.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/number_text.h"

namespace korvelan {
namespace {

// A, X and the slot number all derive from k, so each output line can be traced to its slot. The
// remaining values are the same in both slots and cover fractions, negatives and extreme
// exponents.
World TwoGravons() {
    World world;
    world.Dt = 0.25L;
    for (const GravonIndex k : {3, 10}) {
        world.Present[k] = 1;
        world.A[k] = k;
        world.B[k] = 1.5L;
        world.X[k] = -k;
        world.Y[k] = 0.1L;
        world.Z[k] = 1e-30L;
        world.V[k] = 2;
        world.U[k] = -0.5L;
        world.W[k] = 1e300L;
    }
    return world;
}

TEST(XyzTrajectory, FrameHoldsTheCountTheSettingsAndASlotPerLine) {
    const World world = TwoGravons();
    const XyzTrajectory trajectory(world);
    // Every number as FormatExact writes it: 21 digits, '.'.
    const std::string values = " " + FormatExact(0.1L) + " " + FormatExact(1e-30L) + " 2 -0.5 " +
                               FormatExact(1e300L) + " ";
    // Time is the step times dt, here 6 * 0.25 = 1.5. A line holds species, position, velocity, A,
    // B, slot and the alive flag, so slot 3 ends in "3 1.5 3 T".
    EXPECT_EQ(trajectory.Frame(world, 6, StepSettings{}),
              "2\n"
              "Properties=species:S:1:pos:R:3:velo:R:3:A:R:1:B:R:1:slot:I:1:alive:L:1 "
              "pbc=\"F F F\" Step=6 Time=1.5 dt=0.25 law=PE cool=F blockade=T\n"
              "X -3" +
                  values + "3 1.5 3 T\nX -10" + values + "10 1.5 10 T\n");
}

TEST(XyzTrajectory, CommentLineNamesTheRunsSettings) {
    const struct {
        // The initialisers stand for the law, cool and blockade, in that order.
        StepSettings settings;
        const char* says;
    } cases[] = {
        {{ForceLaw::E, false, true}, " law=E cool=F blockade=T\n"},
        {{ForceLaw::PE, true, false}, " law=PE cool=T blockade=F\n"},
        {{ForceLaw::PES, true, true}, " law=PES cool=T blockade=T\n"},
    };
    const World world = TwoGravons();
    for (const auto& c : cases) {
        // The text searched for runs from the space before "law" to the line end, so PE cannot
        // pass for PES and nothing may follow the blockade setting.
        const std::string frame = XyzTrajectory(world).Frame(world, 0, c.settings);
        EXPECT_NE(frame.find(c.says), std::string::npos) << frame;
    }
}

// VMD and MDAnalysis need the same count in every frame: an annihilated
// gravon keeps its line and its last values, a slot filled later gets none.
TEST(XyzTrajectory, AnnihilatedSlotKeepsItsLineAndEmptySlotsStayOut) {
    World world = TwoGravons();
    // The list of slots is fixed here, so the writer must be built before the world changes below.
    const XyzTrajectory trajectory(world);
    EXPECT_EQ(trajectory.Slots(), (std::vector<GravonIndex>{3, 10}));
    world.Present[3] = 0;
    world.Present[20] = 1;
    std::ostringstream out;
    trajectory.WriteFrame(out, world, 1, StepSettings{});
    const std::string frame = out.str();
    // The count is still 2 although slots 10 and 20 are now the present ones.
    EXPECT_EQ(frame.substr(0, 2), "2\n");
    EXPECT_NE(frame.find("\nX -3 0.1"), std::string::npos) << frame;
    // The presence flag is read from the world at the time of writing, so slot 3 turns to F while
    // keeping its position.
    EXPECT_NE(frame.find(" 3 F\n"), std::string::npos) << frame;
    EXPECT_NE(frame.find(" 10 T\n"), std::string::npos) << frame;
    EXPECT_EQ(frame.find(" 20 "), std::string::npos) << frame;
}

}  // namespace
}  // namespace korvelan
