// SPDX-License-Identifier: MIT
// The live plots sampled from the world, and their CSV.
#include "view/live_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace korvelan {
namespace {

// Two gravons 5 apart, then the same world emptied: the radius of gyration and
// the smallest distance have no point at the second pass.
TEST(LivePlots, SampleTheDiagnosticsAndWriteThemAsCsv) {
    World world;
    world.Present[2] = world.Present[5] = 1;
    world.X[2] = 1, world.Y[2] = 2, world.Z[2] = 2;
    world.V[2] = 1, world.U[2] = 2, world.W[2] = 2;
    world.X[5] = 4, world.Y[5] = 6, world.Z[5] = 2;
    // Energy weighted by A: 2 * 9 / 2, and no pair term with A 0 at slot 5.
    world.A[2] = 2;
    world.CmVectorLength = 0.1L;
    world.CmSpeed = 7;
    LivePlots plots;
    const std::uint64_t empty = plots.Version();
    const StepSettings settings{ForceLaw::E, false, true};
    plots.Sample(world, settings, 10);
    EXPECT_TRUE(plots.Has(10));
    EXPECT_FALSE(plots.Has(11));
    world.Present[2] = world.Present[5] = 0;
    plots.Sample(world, settings, 11);
    EXPECT_NE(plots.Version(), empty);
    const char* header =
        "pass,kinetic_energy,momentum,gyration_radius,min_distance,present,cm_distance,"
        "cm_speed,energy,energy_drift,weighted_momentum\n";
    EXPECT_EQ(plots.Csv(), std::string(header) +
                               "10,4.5,3,2.5,5,2,0.100000000000000000001,7,9,0,6\n"
                               "11,0,0,,,0,0.100000000000000000001,7,0,-1,0\n");
    const std::uint64_t generation = plots.Generation();
    plots.Clear();
    EXPECT_NE(plots.Generation(), generation);
    EXPECT_FALSE(plots.Has(11));
    EXPECT_EQ(plots.Csv(), header);
}

// A new world's first sample has no centre-of-mass values: they are the last
// world's until a pass measures the new one. Its energy is the drift's start.
TEST(LivePlots, FirstSampleOfANewWorldCarriesNothingOfTheLast) {
    World world;
    world.Present[1] = 1;
    world.A[1] = 1;
    world.V[1] = 2;
    world.CmVectorLength = 0.25L;
    world.CmSpeed = 3;
    LivePlots plots;
    const StepSettings settings;
    plots.Sample(world, settings, 4);
    plots.Clear();
    world.V[1] = 4;
    plots.Sample(world, settings, 0);
    world.CmVectorLength = 0.5L;
    plots.AfterPass(world, settings, 1);
    plots.Sample(world, settings, 1);
    EXPECT_EQ(plots.Csv(),
              "pass,kinetic_energy,momentum,gyration_radius,min_distance,present,cm_distance,"
              "cm_speed,energy,energy_drift,weighted_momentum\n"
              "0,8,4,0,,1,,,8,0,4\n"
              "1,8,4,0,,1,0.5,3,8,0,4\n");
    EXPECT_EQ(plots.FirstPass(), 0);
    EXPECT_EQ(plots.LastPass(), 1);
}

}  // namespace
}  // namespace korvelan
