// SPDX-License-Identifier: MIT
// The trajectory CSV export: its header and rows from the column table.
#include "documents/exports/trajectory_csv.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

#include "core/number_text.h"

namespace korvelan {
namespace {

// Slots 2 and 48 hold gravons, slot 5 only values that an empty slot keeps.
World SmallWorld() {
    World world;
    for (const GravonIndex k : {2, 48}) {
        world.Present[k] = 1;
        world.A[k] = k;
        world.B[k] = 1.5L;
        world.X[k] = 0.1L;
        world.Y[k] = -k;
        world.Z[k] = 1e-30L;
        world.V[k] = 2;
        world.U[k] = -0.5L;
        world.W[k] = 1e300L;
    }
    world.X[5] = 7;
    return world;
}

// Separators and digit groups that would show in any number the stream formats.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\1"; }
};

TEST(TrajectoryCsv, HeaderNamesTheColumnsOfTheTable) {
    EXPECT_EQ(TrajectoryCsvHeader(), "step,slot,A,B,X,Y,Z,V,U,W");
    std::string names;
    for (const TrajectoryCsvColumn& c : TrajectoryCsvColumns()) (names += c.name) += ',';
    EXPECT_EQ(names, TrajectoryCsvHeader() + ',');
}

TEST(TrajectoryCsv, ARowPerPresentGravonInSlotOrderWithExactNumbers) {
    const std::string values = "," + FormatExact(1.5L) + "," + FormatExact(0.1L) + ",";
    const std::string motion = "," + FormatExact(1e-30L) + ",2,-0.5," + FormatExact(1e300L) + "\n";
    const std::string expected = "1234567,2,2" + values + "-2" + motion +  //
                                 "1234567,48,48" + values + "-48" + motion;
    EXPECT_EQ(TrajectoryCsvRows(SmallWorld(), 1234567), expected);

    // A stream with a comma locale writes the same bytes.
    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new CommaNumbers));
    WriteTrajectoryCsvRows(out, SmallWorld(), 1234567);
    EXPECT_EQ(out.str(), expected);
}

TEST(TrajectoryCsv, AWorldWithoutGravonsHasNoRows) {
    World world;
    world.X[1] = 3;
    EXPECT_EQ(TrajectoryCsvRows(world, 0), "");
}

}  // namespace
}  // namespace korvelan
