// SPDX-License-Identifier: MIT
// Diagnostics of small worlds whose numbers can be checked by hand.
#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "test_worlds.h"

namespace korvelan {
namespace {

using test::MakeWorld;

TEST(Diagnostics, TwoGravons) {
    // Apart by (3, 4, 0): distance 5; each 2.5 from the centre (2.5, 4, 2).
    const World world = MakeWorld({{2, 1, 1, 1, 2, 2, 1, 2, 3}, {5, 7, 2, 4, 6, 2, -1, 0, 1}});
    const Diagnostics d = ComputeDiagnostics(world, ForceLaw::PE);
    EXPECT_EQ(d.present, 2);
    EXPECT_EQ(d.kineticEnergy, 8);  // (1 + 4 + 9) / 2 + (1 + 0 + 1) / 2
    EXPECT_EQ(d.momentum[0], 0);
    EXPECT_EQ(d.momentum[1], 2);
    EXPECT_EQ(d.momentum[2], 4);
    ASSERT_TRUE(d.hasCentre);
    EXPECT_EQ(d.centre[0], 2.5L);
    EXPECT_EQ(d.centre[1], 4);
    EXPECT_EQ(d.centre[2], 2);
    EXPECT_EQ(d.gyrationRadius, 2.5L);
    ASSERT_TRUE(d.hasPair);
    EXPECT_EQ(d.minDistance, 5);
    EXPECT_EQ(d.minPairI, 2);
    EXPECT_EQ(d.minPairJ, 5);
}

TEST(Diagnostics, ThreeGravonsTieGoesToTheFirstPair) {
    // Pairs (1, 3) and (1, 7) are both 3 apart; the centre is (1, 0, 1) and
    // the squared spreads 2, 5 and 5 average 4.
    const World world = MakeWorld({{1, 5, 1, 0, 0, 0, 0.5L, 0, 0},
                                   {3, 5, 1, 3, 0, 0, 0, -1.5L, 0},
                                   {7, 5, 1, 0, 0, 3, 0, 0, 2}});
    const Diagnostics d = ComputeDiagnostics(world, ForceLaw::PE);
    EXPECT_EQ(d.present, 3);
    EXPECT_EQ(d.kineticEnergy, 3.25L);
    EXPECT_EQ(d.momentum[0], 0.5L);
    EXPECT_EQ(d.momentum[1], -1.5L);
    EXPECT_EQ(d.momentum[2], 2);
    EXPECT_EQ(d.centre[0], 1);
    EXPECT_EQ(d.centre[1], 0);
    EXPECT_EQ(d.centre[2], 1);
    EXPECT_EQ(d.gyrationRadius, 2);
    EXPECT_EQ(d.minDistance, 3);
    EXPECT_EQ(d.minPairI, 1);
    EXPECT_EQ(d.minPairJ, 3);
}

TEST(Diagnostics, EmptyAndSingleWorlds) {
    World world;
    world.X[4] = 7;  // an absent gravon counts for nothing
    world.V[4] = 1;
    Diagnostics d = ComputeDiagnostics(world, ForceLaw::PE);
    EXPECT_EQ(d.present, 0);
    EXPECT_EQ(d.kineticEnergy, 0);
    EXPECT_EQ(d.momentum[0], 0);
    EXPECT_FALSE(d.hasCentre);
    EXPECT_FALSE(d.hasPair);

    world = MakeWorld({{9, 1, 1, 1, 2, 3, 2, 0, 0}});
    d = ComputeDiagnostics(world, ForceLaw::PE);
    EXPECT_EQ(d.present, 1);
    EXPECT_EQ(d.kineticEnergy, 2);
    ASSERT_TRUE(d.hasCentre);
    EXPECT_EQ(d.centre[2], 3);
    EXPECT_EQ(d.gyrationRadius, 0);
    EXPECT_FALSE(d.hasPair);
}

// ((1e20 + -1e20) + 1): any other order loses the 1.
TEST(Diagnostics, SumsRunInSlotOrder) {
    const World world =
        MakeWorld({{1, 1, 1, 0, 0, 0, 1e20L}, {2, 1, 1, 1, 0, 0, -1e20L}, {3, 1, 1, 2, 0, 0, 1}});
    EXPECT_EQ(ComputeDiagnostics(world, ForceLaw::PE).momentum[0], 1);
}

TEST(Diagnostics, NanAndInfinityComeOutAsTheyAre) {
    const Extended80 nan = std::numeric_limits<Extended80>::quiet_NaN();
    World world =
        MakeWorld({{1, 1, 1, 0, 0, 0, 1e3000L}, {3, 1, 1, 0.5L, 0, 0}, {4, 1, 1, nan, 0, 0}});
    // A fault flag raised before stays; none is raised by the diagnostics.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    const Diagnostics d = ComputeDiagnostics(world, ForceLaw::PE);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), FE_DIVBYZERO);
    std::feclearexcept(FE_ALL_EXCEPT);

    EXPECT_EQ(d.kineticEnergy, std::numeric_limits<Extended80>::infinity());
    EXPECT_EQ(d.momentum[0], 1e3000L);
    EXPECT_TRUE(std::isnan(d.centre[0]));
    EXPECT_TRUE(std::isnan(d.gyrationRadius));
    // Pair (1, 3) comes first and is finite; the NaN pair after it wins.
    EXPECT_TRUE(std::isnan(d.minDistance));
    EXPECT_EQ(d.minPairI, 1);
    EXPECT_EQ(d.minPairJ, 4);
}

}  // namespace
}  // namespace korvelan
