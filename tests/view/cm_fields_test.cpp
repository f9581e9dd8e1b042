// SPDX-License-Identifier: MIT
// The centre-of-mass fields' texts, and the centre of mass from the listing's texts.
#include "view/cm_fields.h"

#include <gtest/gtest.h>

#include "core/failure.h"

namespace korvelan {
namespace {

// Checks the centre-of-mass texts taken from a World and the mean's length computed from the
// listing's cell texts. The live texts follow the mark, so a stopped mark hides values the World
// still holds. The listing cases share one set of four rows and spoil a few cells in it. Two bad
// cells planted together reveal the reading order, because the error names the one converted
// first.
TEST(LiveCmTexts, ZeroWhileStopResetIsChecked) {
    World world;
    world.CmVectorLength = 2.5L;
    world.CmSpeed = 1e-5L;
    EXPECT_EQ(LiveCmTexts(world, CmMark::Stopped).vectorLength, "0");
    EXPECT_EQ(LiveCmTexts(world, CmMark::Stopped).speed, "0");
    EXPECT_EQ(LiveCmTexts(world, CmMark::Live).vectorLength, "2.5");
    EXPECT_EQ(LiveCmTexts(world, CmMark::Live).speed, "1E-5");
    EXPECT_EQ(LiveCmTexts(world, CmMark::Live, ',').vectorLength, "2,5");
}

// The weights add up to 1 + 1 + 2 + 0 = 4. The last row weighs nothing, so its nines must leave
// the mean alone.
std::array<ListingRowTexts, 4> Rows() {
    // a, then columns 3, 4, 5
    return {ListingRowTexts{"1", "3", "0", "0"}, ListingRowTexts{"1", "0", "4", "0"},
            ListingRowTexts{"2", "0", "0", "0"}, ListingRowTexts{"0", "9", "9", "9"}};
}

TEST(CalculateCmFromTexts, LengthOfTheMeanOfTheTexts) {
    // mean = (3, 4, 0) / 4, length 5 / 4
    EXPECT_EQ(CalculateCmFromTexts(Rows()), 1.25L);
    auto rows = Rows();
    rows[0].c3 = "3,0";
    EXPECT_EQ(CalculateCmFromTexts(rows, ','), 1.25L);
}

TEST(CalculateCmFromTexts, ConvertsRowByRowColumnsThreeToFiveThenA) {
    struct Case {
        const char* what;
        std::array<ListingRowTexts, 4> rows;
        const char* message;
    };
    auto with = [](int row, std::string ListingRowTexts::*cell, const char* text,
                   std::array<ListingRowTexts, 4> rows) {
        rows[row].*cell = text;
        return rows;
    };
    // The bad weight in the first row competes with a second bad cell in the cases below, and the
    // message shows which of the two was read first.
    const auto badA = with(0, &ListingRowTexts::a, "a1", Rows());
    const Case cases[] = {
        {"empty row 5", with(2, &ListingRowTexts::a, "", with(2, &ListingRowTexts::c3, "", Rows())),
         "'' is not a valid floating point value"},
        {"column 3 before A", with(0, &ListingRowTexts::c3, "x1", badA),
         "'x1' is not a valid floating point value"},
        {"column 5 before A", with(0, &ListingRowTexts::c5, "z1", badA),
         "'z1' is not a valid floating point value"},
        {"row 1 before row 3", with(1, &ListingRowTexts::c3, "x3", badA),
         "'a1' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        try {
            CalculateCmFromTexts(c.rows);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ConversionError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
    }
}

TEST(CalculateCmFromTexts, ZeroWeightsFault) {
    auto rows = Rows();
    // The weights 1, -1, 0 and the untouched 0 of the last row cancel, while the weighted sum (3,
    // -4, 0) does not vanish.
    rows[0].a = "1";
    rows[1].a = "-1";
    rows[2].a = "0";
    try {
        CalculateCmFromTexts(rows);
        ADD_FAILURE() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_STREQ(fault.what(), kDivisionByZeroText);
    }
}

}  // namespace
}  // namespace korvelan
