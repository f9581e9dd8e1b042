// SPDX-License-Identifier: MIT
// Diagnostics of the present gravons.
#include "core/diagnostics.h"

#include <cmath>

#include "core/number_text.h"
#include "core/quiet_faults.h"

namespace korvelan {

namespace {

Extended80 SquaredDistance(const World& world, GravonIndex i, GravonIndex j) {
    const Extended80 dx = world.X[i] - world.X[j];
    const Extended80 dy = world.Y[i] - world.Y[j];
    const Extended80 dz = world.Z[i] - world.Z[j];
    return (dx * dx + dy * dy) + dz * dz;
}

}  // namespace

Diagnostics ComputeDiagnostics(const World& world) {
    QuietFaults quiet;
    Diagnostics d;
    Extended80 sumX = 0, sumY = 0, sumZ = 0;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (!world.Present[k]) continue;
        ++d.present;
        const Extended80 v = world.V[k], u = world.U[k], w = world.W[k];
        d.kineticEnergy = d.kineticEnergy + ((v * v + u * u) + w * w) / 2;
        d.momentum[0] = d.momentum[0] + v;
        d.momentum[1] = d.momentum[1] + u;
        d.momentum[2] = d.momentum[2] + w;
        sumX = sumX + world.X[k];
        sumY = sumY + world.Y[k];
        sumZ = sumZ + world.Z[k];
    }
    if (d.present == 0) return d;

    const Extended80 n = d.present;
    d.hasCentre = true;
    d.centre[0] = sumX / n;
    d.centre[1] = sumY / n;
    d.centre[2] = sumZ / n;
    Extended80 spread = 0;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (!world.Present[k]) continue;
        const Extended80 dx = world.X[k] - d.centre[0];
        const Extended80 dy = world.Y[k] - d.centre[1];
        const Extended80 dz = world.Z[k] - d.centre[2];
        spread = spread + ((dx * dx + dy * dy) + dz * dz);
    }
    d.gyrationRadius = std::sqrt(spread / n);

    if (d.present < 2) return d;
    Extended80 best = 0;
    for (GravonIndex i = 1; i <= GravonCount; ++i) {
        if (!world.Present[i]) continue;
        for (GravonIndex j = i + 1; j <= GravonCount; ++j) {
            if (!world.Present[j]) continue;
            const Extended80 squared = SquaredDistance(world, i, j);
            const bool first = !d.hasPair;
            if (first || (!std::isnan(best) && (squared < best || std::isnan(squared)))) {
                d.hasPair = true;
                best = squared;
                d.minPairI = i;
                d.minPairJ = j;
            }
        }
    }
    d.minDistance = std::sqrt(best);
    return d;
}

std::string DiagnosticsCsvRow(std::int64_t pass, const Diagnostics& d) {
    std::string row = std::to_string(pass) + ',' + std::to_string(d.present);
    const auto add = [&row](Extended80 value) { (row += ',') += FormatExact(value); };
    add(d.kineticEnergy);
    for (Extended80 p : d.momentum) add(p);
    if (d.hasCentre) {
        for (Extended80 c : d.centre) add(c);
        add(d.gyrationRadius);
    } else {
        row += ",,,,";
    }
    if (d.hasPair) {
        add(d.minDistance);
        row += ',' + std::to_string(d.minPairI) + ',' + std::to_string(d.minPairJ);
    } else {
        row += ",,,";
    }
    return row;
}

}  // namespace korvelan
