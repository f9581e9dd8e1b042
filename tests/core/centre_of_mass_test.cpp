// SPDX-License-Identifier: MIT
// The A-weighted centre of mass of gravons 1, 3, 5 and 7.
#include "core/centre_of_mass.h"

#include <gtest/gtest.h>

#include "core/failure.h"
#include "test_worlds.h"

namespace korvelan {
namespace {

using test::MakeWorld;

TEST(WeightedMean, HandChecked) {
    // (2*1 + 4*1 + 6*2 + 8*0) / 4 = 18 / 4
    EXPECT_EQ(WeightedMean({2, 4, 6, 8}, {1, 1, 2, 0}), 4.5L);
}

// Sums run left to right: ((a + b) + c) + d. With 1e20 and -1e20 first the
// small terms survive; any other grouping would lose them.
TEST(WeightedMean, SumsInTheGivenOrder) {
    EXPECT_EQ(WeightedMean({1e20L, -1e20L, 1, 1}, {1, 1, 1, 1}), 0.5L);
    EXPECT_EQ(WeightedMean({1, 1, 1, 1}, {1e20L, -1e20L, 1, 1}), 1.0L);
    EXPECT_EQ(WeightedMean({1, 1, 1e20L, -1e20L}, {1, 1, 1, 1}), 0.0L);
}

TEST(WeightedMean, AZeroSumOfWeightsFaults) {
    try {
        WeightedMean({1, 2, 3, 4}, {1, -1, 0, 0});
        ADD_FAILURE() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_STREQ(fault.what(), kDivisionByZeroText);
    }
    // All weights 0: 0/0, an invalid operation.
    try {
        WeightedMean({1, 2, 3, 4}, {0, 0, 0, 0});
        ADD_FAILURE() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_STREQ(fault.what(), kInvalidOperationText);
    }
}

TEST(Length, HandChecked) {
    EXPECT_EQ(Length({3, 4, 12}), 13.0L);
    EXPECT_EQ(Length({0, 0, 0}), 0.0L);
    EXPECT_THROW(Length({1e3000L, 0, 0}), ArithmeticFault);  // the square overflows
}

World CmWorld() {
    World world = MakeWorld({{1, 1, 1, 1, 2, 3, 0.5L, 0, 0},
                             {3, 3, 1, 5, 6, 7, -0.5L, 1, 0},
                             {5, 2, 1, 0, 0, 0, 0, 0, 4},
                             {7, 2, 1, 2, 2, 2}});
    world.Present[5] = 0;  // absent slots count all the same
    return world;
}

TEST(UpdateLiveCentreOfMass, PositionsComeFromTheShownArrays) {
    World world = CmWorld();
    world.ShownX[1] = 9;  // drawn elsewhere than X
    world.CmVelocity[0] = 7;
    world.CmSpeed = 7;
    UpdateLiveCentreOfMass(world, false);
    // weights 1, 3, 2, 2 (sum 8)
    EXPECT_EQ(world.CmVector[0], (9.0L + 15 + 0 + 4) / 8);
    EXPECT_EQ(world.CmVector[1], (2.0L + 18 + 0 + 4) / 8);
    EXPECT_EQ(world.CmVector[2], (3.0L + 21 + 0 + 4) / 8);
    EXPECT_EQ(world.CmVectorLength,
              Length({world.CmVector[0], world.CmVector[1], world.CmVector[2]}));
    EXPECT_EQ(world.CmVelocity[0], 7.0L);  // the other pair keeps its values
    EXPECT_EQ(world.CmSpeed, 7.0L);
}

TEST(UpdateLiveCentreOfMass, VelocitiesWhenTheListingShowsThem) {
    World world = CmWorld();
    world.CmVectorLength = 7;
    UpdateLiveCentreOfMass(world, true);
    EXPECT_EQ(world.CmVelocity[0], (0.5L - 1.5L + 0 + 0) / 8);
    EXPECT_EQ(world.CmVelocity[1], 3.0L / 8);
    EXPECT_EQ(world.CmVelocity[2], 8.0L / 8);  // from the absent slot 5
    EXPECT_EQ(world.CmSpeed,
              Length({world.CmVelocity[0], world.CmVelocity[1], world.CmVelocity[2]}));
    EXPECT_EQ(world.CmVectorLength, 7.0L);
}

TEST(UpdateLiveCentreOfMass, GravonOneAbsentKeepsTheLastValues) {
    World world = CmWorld();
    world.Present[1] = 0;
    world.CmVector[0] = 4;
    world.CmVectorLength = 4;
    world.CmSpeed = 5;
    UpdateLiveCentreOfMass(world, false);
    UpdateLiveCentreOfMass(world, true);
    EXPECT_EQ(world.CmVector[0], 4.0L);
    EXPECT_EQ(world.CmVectorLength, 4.0L);
    EXPECT_EQ(world.CmSpeed, 5.0L);
}

}  // namespace
}  // namespace korvelan
