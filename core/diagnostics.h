// SPDX-License-Identifier: MIT
// What a scientist checks first about a run: energy, momentum, size and the
// closest approach of the present gravons.
#pragma once

#include <cstdint>
#include <string>

#include "core/extended.h"
#include "core/world.h"

namespace korvelan {

// Every gravon has unit mass: the force is the acceleration.
struct Diagnostics {
    int present = 0;
    // sum of ((V V + U U) + W W) / 2
    Extended80 kineticEnergy = 0;
    // sums of V, U and W
    Extended80 momentum[3]{};
    // With at least one gravon: the unweighted mean of X, Y, Z and
    // sqrt(mean of |position - centre|^2).
    bool hasCentre = false;
    Extended80 centre[3]{};
    Extended80 gyrationRadius = 0;
    // With at least two gravons: the smallest distance between two of them and
    // the pair (i < j) with the smallest squared distance, the first in slot
    // order on a tie. A pair whose distance is not a number wins, so a broken
    // world shows NaN rather than a smallest distance that ignores it.
    bool hasPair = false;
    Extended80 minDistance = 0;
    GravonIndex minPairI = 0, minPairJ = 0;
};

// Slots in ascending order, sums left to right, a * a for squares. Infinities
// and NaNs come out as the arithmetic gives them: this never throws, and
// leaves the floating-point status flags as it found them.
Diagnostics ComputeDiagnostics(const World& world);

// The diagnostics as CSV: the header, and the row of one pass, numbers in
// FormatExact. The centre and the gyration radius are empty fields without a
// gravon, the smallest distance and its pair without two.
inline constexpr const char* kDiagnosticsCsvHeader =
    "pass,present,kinetic_energy,momentum_x,momentum_y,momentum_z,centre_x,centre_y,centre_z,"
    "gyration_radius,min_distance,min_pair_i,min_pair_j";
std::string DiagnosticsCsvRow(std::int64_t pass, const Diagnostics& d);

}  // namespace korvelan
