// SPDX-License-Identifier: MIT
// The A-weighted centre of mass of gravons 1, 3, 5 and 7, live and from texts.
#include "core/centre_of_mass.h"

#include <cmath>

#include "core/fault_flags.h"
#include "core/number_text.h"

namespace korvelan {

namespace {

// Each value is tested on its own, so a fault leaves the earlier results
// written and the later ones not.
Extended80 Checked(Extended80 value) {
    Settle(value);
    ThrowIfFaulted();
    return value;
}

std::array<Extended80, 4> AtCmGravons(const SlotArray& values) {
    return {values[CmGravons[0]], values[CmGravons[1]], values[CmGravons[2]], values[CmGravons[3]]};
}

}  // namespace

Extended80 WeightedMean(const std::array<Extended80, 4>& values,
                        const std::array<Extended80, 4>& weights) {
    ClearFaults();
    const Extended80 sum =
        ((values[0] * weights[0] + values[1] * weights[1]) + values[2] * weights[2]) +
        values[3] * weights[3];
    const Extended80 weight = ((weights[0] + weights[1]) + weights[2]) + weights[3];
    return Checked(sum / weight);
}

Extended80 Length(const Vector3& v) {
    ClearFaults();
    return Checked(std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z));
}

void UpdateLiveCentreOfMass(World& world, bool listVelocities) {
    if (world.Present[CmGravons[0]] == 0) return;  // the results keep their last values
    // Slots 3, 5 and 7 count whether present or not.
    const std::array<Extended80, 4> weights = AtCmGravons(world.A);
    if (!listVelocities) {
        world.CmVector[0] = WeightedMean(AtCmGravons(world.ShownX), weights);
        world.CmVector[1] = WeightedMean(AtCmGravons(world.ShownY), weights);
        world.CmVector[2] = WeightedMean(AtCmGravons(world.ShownZ), weights);
        world.CmVectorLength = Length({world.CmVector[0], world.CmVector[1], world.CmVector[2]});
    } else {
        world.CmVelocity[0] = WeightedMean(AtCmGravons(world.V), weights);
        world.CmVelocity[1] = WeightedMean(AtCmGravons(world.U), weights);
        world.CmVelocity[2] = WeightedMean(AtCmGravons(world.W), weights);
        world.CmSpeed = Length({world.CmVelocity[0], world.CmVelocity[1], world.CmVelocity[2]});
    }
}

CmTexts LiveCmTexts(const World& world, bool stopCm, char decimalSeparator) {
    if (stopCm) return {"0", "0"};
    return {FormatGeneral(world.CmVectorLength, decimalSeparator),
            FormatGeneral(world.CmSpeed, decimalSeparator)};
}

Extended80 CalculateCmFromTexts(const std::array<ListingRowTexts, 4>& rows, char decimalSeparator) {
    std::array<Extended80, 4> c3{}, c4{}, c5{}, weights{};
    for (std::size_t n = 0; n < rows.size(); ++n) {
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
