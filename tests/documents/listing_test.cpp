// The listing grid's text.
#include "documents/listing.h"

#include <gtest/gtest.h>

namespace korvelan {
namespace {

// Fills one world by hand and compares rows of the listing text in position and velocity mode. The
// first row is a header that also tells the annihilation state; the rows after it start with the
// slot number.
TEST(ListingTest, ShowsPresentSlotsInBothModes) {
    World world;
    // A value of 2 must read as true, not just 1.
    world.AnnihilationOn = 2;
    world.Present[1] = 1;
    world.A[1] = 5;
    world.B[1] = 1.5L;
    // These two straddle the change to exponent form: 0.0001 stays plain, 0.00001 becomes 1E-5.
    world.X[1] = 0.00001L;
    world.Y[1] = 0.0001L;
    world.Z[1] = 1e15L;
    world.V[1] = -2;
    world.U[1] = 0;
    world.W[1] = 1.5e20L;
    world.A[2] = 7;  // an empty slot keeps values that are not shown
    world.X[2] = 3;

    const ListingGrid positions = ListingCells(world, false);
    EXPECT_EQ(positions[0], (std::array<std::string, 6>{"=A= true", "A", "B", "X", "Y", "Z"}));
    EXPECT_EQ(positions[1],
              (std::array<std::string, 6>{"1", "5", "1.5", "1E-5", "0.0001", "1E15"}));
    EXPECT_EQ(positions[2], (std::array<std::string, 6>{"2", "", "", "", "", ""}));
    EXPECT_EQ(positions[48][0], "48");

    const ListingGrid velocities = ListingCells(world, true, ',');
    EXPECT_EQ(velocities[0],
              (std::array<std::string, 6>{"=A= true", "A", "B", "u(x)", "u(y)", "u(z)"}));
    EXPECT_EQ(velocities[1], (std::array<std::string, 6>{"1", "5", "1,5", "-2", "0", "1,5E20"}));

    world.AnnihilationOn = 0;
    EXPECT_EQ(ListingCells(world, true)[0][0], "=A= false");
}

}  // namespace
}  // namespace korvelan
