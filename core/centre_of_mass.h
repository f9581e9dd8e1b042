// SPDX-License-Identifier: MIT
// The A-weighted centre of mass of gravons 1, 3, 5 and 7.
#pragma once

#include <array>

#include "core/extended.h"
#include "core/world.h"

namespace korvelan {

inline constexpr GravonIndex CmGravons[4] = {1, 3, 5, 7};

struct Vector3 {
    Extended80 x = 0, y = 0, z = 0;
};

// (((c1 w1 + c3 w3) + c5 w5) + c7 w7) / (((w1 + w3) + w5) + w7); the order matters.
// Throws ArithmeticFault when the weights sum to zero (division by zero, or an
// invalid operation when the sum above it is zero too) or on overflow.
Extended80 WeightedMean(const std::array<Extended80, 4>& values,
                        const std::array<Extended80, 4>& weights);

// sqrt((x x + y y) + z z); throws ArithmeticFault on overflow.
Extended80 Length(const Vector3& v);

// The run loop's live update of CmVector/CmVectorLength (positions, from the
// Shown arrays) or CmVelocity/CmSpeed (velocities), chosen by the listing's
// mode. Keeps the last values when gravon 1 is absent.
void UpdateLiveCentreOfMass(World& world, bool listVelocities);

}  // namespace korvelan
