// SPDX-License-Identifier: MIT
// The listing grid's text.
#include "view/grid_cells.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/number_text.h"

namespace korvelan {
namespace {

TEST(ListingTest, ShowsPresentSlotsInBothModes) {
    World world;
    world.AnnihilationOn = 2;
    world.Present[1] = 1;
    world.A[1] = 5;
    world.B[1] = 1.5L;
    // X and Y lie on either side of a change in notation: 0.00001 is expected as "1E-5", while
    // 0.0001 stays plain.
    world.X[1] = 0.00001L;
    world.Y[1] = 0.0001L;
    world.Z[1] = 1e15L;
    // V belongs to the x column and U to the y column, so the velocity row must read -2, then 0.
    world.V[1] = -2;
    world.U[1] = 0;
    world.W[1] = 1.5e20L;
    world.A[2] = 7;  // an empty slot keeps values that are not shown
    world.X[2] = 3;

    // Row 0 holds the headings, so slot n is row n; its number stays in column 0 even when the
    // slot is empty.
    const ListingGrid positions = ListingCells(world, false);
    EXPECT_EQ(positions[0], (std::array<std::string, 6>{"=A= true", "A", "B", "X", "Y", "Z"}));
    EXPECT_EQ(positions[1],
              (std::array<std::string, 6>{"1", "5", "1.5", "1E-5", "0.0001", "1E15"}));
    EXPECT_EQ(positions[2], (std::array<std::string, 6>{"2", "", "", "", "", ""}));
    EXPECT_EQ(positions[48][0], "48");

    // The third argument is the decimal separator: 1.5 becomes "1,5" and 1.5e20 becomes "1,5E20".
    const ListingGrid velocities = ListingCells(world, true, ',');
    EXPECT_EQ(velocities[0],
              (std::array<std::string, 6>{"=A= true", "A", "B", "u(x)", "u(y)", "u(z)"}));
    EXPECT_EQ(velocities[1], (std::array<std::string, 6>{"1", "5", "1,5", "-2", "0", "1,5E20"}));

    world.AnnihilationOn = 0;
    EXPECT_EQ(ListingCells(world, true)[0][0], "=A= false");
}

TEST(ListingTest, TheEditorsGridHasItsOwnHeadings) {
    World world;
    world.AnnihilationOn = 1;  // not shown in the editor
    world.Present[3] = 1;
    world.A[3] = 2;
    world.X[3] = 0.5L;
    world.V[3] = -4;
    using Row = std::array<std::string, 6>;
    const ListingGrid positions = ListingCells(world, false, '.', GridKind::Editor);
    EXPECT_EQ(positions[0], (Row{"Gravons", "A", "B", "X", "Y", "Z"}));
    // B, Y and Z were never set: a present slot shows its zeros as "0", whereas an absent one
    // shows empty text.
    EXPECT_EQ(positions[3], (Row{"3", "2", "0", "0.5", "0", "0"}));
    EXPECT_EQ(positions[1], (Row{"1", "", "", "", "", ""}));
    const ListingGrid velocities = ListingCells(world, true, '.', GridKind::Editor);
    EXPECT_EQ(velocities[0], (Row{"Velo", "A", "B", "V(x)", "U(y)", "W(z)"}));
    EXPECT_EQ(velocities[3], (Row{"3", "2", "0", "-4", "0", "0"}));
}

TEST(ListingTest, TheLayoutKeepsValuesAsNumbers) {
    World world;
    world.Present[2] = 1;
    // A third has no exact decimal or binary form, so a value that had passed through shortened
    // text would fail the exact comparison below.
    world.Z[2] = 1.0L / 3;
    world.X[5] = 9;  // an empty slot: no value, empty text
    const GridLayout layout = ListingLayout(world, GridKind::Listing, false);
    // Number, A and B come before the coordinates, which puts X in column 3 and Z in column 5. The
    // assertion must precede the dereference, since it ends the test when there is no value.
    ASSERT_TRUE(layout[2][5].value.has_value());
    EXPECT_EQ(*layout[2][5].value, 1.0L / 3);  // every bit, not a rounded text
    EXPECT_FALSE(layout[5][3].value.has_value());
    EXPECT_EQ(layout[5][3].text, "");
    EXPECT_EQ(layout[5][0].text, "5");
    // A heading is text only, so its cell carries no number.
    EXPECT_FALSE(layout[0][3].value.has_value());
}

}  // namespace
}  // namespace korvelan
