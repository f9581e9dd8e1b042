// SPDX-License-Identifier: MIT
// The centre-of-mass fields: the texts they show after a live update, and the
// length the "Calculation for Center mass" command computes from the listing's
// texts.
#pragma once

#include <array>
#include <string>

#include "core/extended.h"
#include "core/world.h"
#include "view/drawing.h"

namespace korvelan {

// Texts of the "Long Vector Cm" and "Speed Cm" fields after a live update.
struct CmTexts {
    std::string vectorLength;
    std::string speed;
};
// With the Cm stopped ("StopReset" checked) both read "0".
CmTexts LiveCmTexts(const World& world, CmMark cm, char decimalSeparator = '.');

// "Calculation for Center mass": the length of the weighted mean computed from
// the listing's texts. rows[n] holds the cells of listing row 1, 3, 5, 7: columns 1
// (A), 3, 4 and 5 as texts. Converts column 3, 4, 5 then 1 of each row in row
// order; throws ConversionError or ArithmeticFault.
struct ListingRowTexts {
    std::string a, c3, c4, c5;
};
Extended80 CalculateCmFromTexts(const std::array<ListingRowTexts, 4>& rows,
                                char decimalSeparator = '.');

}  // namespace korvelan
