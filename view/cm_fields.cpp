// SPDX-License-Identifier: MIT
// The centre-of-mass fields' texts, and the centre of mass from the listing's texts.
#include "view/cm_fields.h"

#include "core/centre_of_mass.h"
#include "core/number_text.h"

namespace korvelan {

// Supplies the centre-of-mass fields in two independent ways. The live texts format the length and
// speed already stored in the world, while the calculation reads the listing's texts and never
// looks at the world. Both take the decimal separator, which must match the one the texts use.
CmTexts LiveCmTexts(const World& world, CmMark cm, char decimalSeparator) {
    if (cm == CmMark::Stopped) return {"0", "0"};
    return {FormatGeneral(world.CmVectorLength, decimalSeparator),
            FormatGeneral(world.CmSpeed, decimalSeparator)};
}

Extended80 CalculateCmFromTexts(const std::array<ListingRowTexts, 4>& rows, char decimalSeparator) {
    std::array<Extended80, 4> c3{}, c4{}, c5{}, weights{};
    for (std::size_t n = 0; n < rows.size(); ++n) {
        // The parsing order decides which bad cell is reported first.
        c3[n] = ParseFloat(rows[n].c3, decimalSeparator);
        c4[n] = ParseFloat(rows[n].c4, decimalSeparator);
        c5[n] = ParseFloat(rows[n].c5, decimalSeparator);
        weights[n] = ParseFloat(rows[n].a, decimalSeparator);
    }
    const Vector3 mean{WeightedMean(c3, weights), WeightedMean(c4, weights),
                       WeightedMean(c5, weights)};
    return Length(mean);
}

}  // namespace korvelan
