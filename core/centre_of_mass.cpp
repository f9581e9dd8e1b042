// SPDX-License-Identifier: MIT
// The A-weighted centre of mass of gravons 1, 3, 5 and 7.
#include "core/centre_of_mass.h"

#include <cmath>

#include "core/fault_flags.h"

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

}  // namespace korvelan
