// SPDX-License-Identifier: MIT
// Diagnostics of the present gravons.
#include "core/diagnostics.h"

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>

#include "core/law_traits.h"
#include "core/number_text.h"
#include "core/quiet_faults.h"

namespace korvelan {

namespace {

// Returned without the root: the closest-pair search compares the squares as they are, and the
// potential takes the root itself. The grouping of the sum is fixed because rounding depends on
// the order of additions.
Extended80 SquaredDistance(const World& world, GravonIndex i, GravonIndex j) {
    const Extended80 dx = world.X[i] - world.X[j];
    const Extended80 dy = world.Y[i] - world.Y[j];
    const Extended80 dz = world.Z[i] - world.Z[j];
    return (dx * dx + dy * dy) + dz * dz;
}

// Every present gravon has the B of the first.
bool EqualB(const World& world) {
    bool first = true;
    Extended80 b = 0;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (!world.Present[k]) continue;
        if (first) {
            b = world.B[k];
            first = false;
        } else if (!(world.B[k] == b)) {
            // The test is a negated ==, so a NaN B counts as different even from another NaN. A
            // lone gravon is never compared, and an empty world falls through to true.
            return false;
        }
    }
    return true;
}

// The pair sum of the potential energy, and the weighted sums, which need no
// pair: they are kept apart so that a world with one gravon still has them.
void AddEnergies(const World& world, ForceLaw law, Diagnostics& d) {
    Extended80 mass = 0, weighted = 0, sum[3]{};
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (!world.Present[k]) continue;
        const Extended80 a = world.A[k];
        const Extended80 v = world.V[k], u = world.U[k], w = world.W[k];
        // With A = 2 and velocity (3, 0, 4) this adds 2 * 25 / 2 = 25.
        weighted = weighted + (a * ((v * v + u * u) + w * w)) / 2;
        d.weightedMomentum[0] = d.weightedMomentum[0] + a * v;
        d.weightedMomentum[1] = d.weightedMomentum[1] + a * u;
        d.weightedMomentum[2] = d.weightedMomentum[2] + a * w;
        mass = mass + a;
        sum[0] = sum[0] + a * world.X[k];
        sum[1] = sum[1] + a * world.Y[k];
        sum[2] = sum[2] + a * world.Z[k];
    }
    for (int axis = 0; axis < 3; ++axis) {
        // The sum of A is also zero when no gravon is present, so an empty world gets a NaN
        // barycentre too, and a nonzero sum over zero mass does not come out as an infinity.
        d.barycentre[axis] =
            mass == 0 ? std::numeric_limits<Extended80>::quiet_NaN() : sum[axis] / mass;
    }
    // Only the type of the traits object is used, so the law is chosen once, outside the pair
    // loops.
    d.potentialEnergy = VisitLaw(law, [&](auto traits) {
        using Law = decltype(traits);
        Extended80 potential = 0;
        for (GravonIndex i = 1; i <= GravonCount; ++i) {
            if (!world.Present[i]) continue;
            // Starting at i + 1 counts each pair once and never pairs a gravon with itself: slots
            // 1, 3 and 5 give (1,3), (1,5) and (3,5).
            for (GravonIndex j = i + 1; j <= GravonCount; ++j) {
                if (!world.Present[j]) continue;
                const Extended80 r = std::sqrt(SquaredDistance(world, i, j));
                const Extended80 psi = Law::PairPotential(r, world.B[i], world.B[j]);
                potential = potential + (world.A[i] * world.A[j]) * psi;
            }
        }
        return potential;
    });
    // Needs the pair sum from just above. With fewer than two gravons that sum is 0 and the energy
    // is the weighted kinetic part alone.
    d.energy = weighted + d.potentialEnergy;
    d.equalB = EqualB(world);
}

}  // namespace

// Works in stages that need no gravon, one gravon and two gravons, and returns early when there
// are too few. Fields of a stage not reached keep their defaults, so readers must test hasCentre
// and hasPair before using them.
Diagnostics ComputeDiagnostics(const World& world, ForceLaw law) {
    // Must stand before the first arithmetic so that it covers every return below.
    QuietFaults quiet;
    Diagnostics d;
    AddEnergies(world, law, d);
    Extended80 sumX = 0, sumY = 0, sumZ = 0;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (!world.Present[k]) continue;
        ++d.present;
        const Extended80 v = world.V[k], u = world.U[k], w = world.W[k];
        // Not weighted by A, unlike the kinetic part of d.energy, so kineticEnergy plus
        // potentialEnergy is in general not d.energy.
        d.kineticEnergy = d.kineticEnergy + ((v * v + u * u) + w * w) / 2;
        d.momentum[0] = d.momentum[0] + v;
        d.momentum[1] = d.momentum[1] + u;
        d.momentum[2] = d.momentum[2] + w;
        sumX = sumX + world.X[k];
        sumY = sumY + world.Y[k];
        sumZ = sumZ + world.Z[k];
    }
    // Leaves before the division by n, which would be 0 / 0.
    if (d.present == 0) return d;

    const Extended80 n = d.present;
    d.hasCentre = true;
    d.centre[0] = sumX / n;
    d.centre[1] = sumY / n;
    d.centre[2] = sumZ / n;
    // A second pass, since the centre must be known first. Gravons at x = 0 and x = 4 have centre
    // 2 and spread 4 + 4 = 8, so the radius is sqrt(8 / 2) = 2.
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
            // The first pair is taken whatever its value. The strict < keeps the earlier pair on a
            // tie, and once best is NaN nothing replaces it: squares 9, 4, 4, NaN, 1 select the
            // first 4, then the NaN, and the 1 is ignored.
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

// Clears the remembered law, count, first energy and cause together; a leftover count from the old
// world could pass for an annihilation in the new one.
void ConservationWatch::Reset() {
    *this = ConservationWatch{};
}

// Compares this call with the one before, then records at most one cause, which stays until Reset
// or Recall. If the count goes from 5 to 4 at pass 215, the cause is "an annihilation at pass
// 215".
void ConservationWatch::Check(const World& world, const StepSettings& settings, std::int64_t pass) {
    int present = 0;
    GravonIndex held = 0;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (!world.Present[k]) continue;
        ++present;
        // Keeps the lowest present slot from 41 up, the one named in the cause.
        if (held == 0 && k >= 41) held = k;
    }
    // Both comparisons must come before the members are overwritten below. The first call has
    // nothing to compare with, so started_ guards them.
    const bool lawChanged = started_ && settings.law != law_;
    const bool lost = started_ && present < present_;
    started_ = true;
    law_ = settings.law;
    present_ = present;
    if (!why_.empty()) return;  // broken for good at the first cause
    // The order decides which cause is named when several hold at once: an annihilation with Cool
    // on is reported as "Cool is on".
    if (settings.cool) {
        why_ = "Cool is on";
    } else if (settings.blockade && held != 0) {
        why_ = "slot " + std::to_string(held) + " is held";
    } else if (lost) {
        why_ = "an annihilation at pass " + std::to_string(pass);
    } else if (lawChanged) {
        why_ = "the force law changed at pass " + std::to_string(pass);
    } else if (!EqualB(world)) {
        why_ = "B differ";
    }
}

// Leaves the first energy alone, so drift is measured from the first Take, not from the first
// pass.
void ConservationWatch::AfterPass(const World& world, const StepSettings& settings,
                                  std::int64_t pass) {
    Check(world, settings, pass);
}

ConservationWatch::Sample ConservationWatch::Take(const World& world, const StepSettings& settings,
                                                  std::int64_t pass) {
    QuietFaults quiet;
    // Runs before Conserved() is read, so a cause found at this pass already marks this sample. A
    // repeat after AfterPass with the same world and settings finds no change of law or count.
    Check(world, settings, pass);
    Sample s;
    s.pass = pass;
    s.d = ComputeDiagnostics(world, settings.law);
    // A flag of its own is needed because 0 is a valid first energy.
    if (!hasH0_) {
        hasH0_ = true;
        h0_ = s.d.energy;
    }
    const Extended80 change = s.d.energy - h0_;
    // Dividing by the magnitude keeps the sign of the change: from -4 to -3 the drift is 1 / 4 =
    // 0.25, a rise.
    s.energyDrift = h0_ == 0 ? change : change / std::fabs(h0_);
    s.conserved = Conserved();
    return s;
}

namespace {

using Sample = ConservationWatch::Sample;

void Exact(std::ostream& out, Extended80 value) {
    out << FormatExact(value);
}

// Integers go through to_string: the caller's stream may carry a locale.
// The columns' fields; a table of function pointers keeps the header and the
// rows in step.
constexpr std::array kColumns = {
    DiagnosticsColumn{"pass",
                      [](std::ostream& o, const Sample& s) { o << std::to_string(s.pass); }},
    DiagnosticsColumn{"present",
                      [](std::ostream& o, const Sample& s) { o << std::to_string(s.d.present); }},
    DiagnosticsColumn{"kinetic_energy",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.kineticEnergy); }},
    DiagnosticsColumn{"momentum_x",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.momentum[0]); }},
    DiagnosticsColumn{"momentum_y",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.momentum[1]); }},
    DiagnosticsColumn{"momentum_z",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.momentum[2]); }},
    DiagnosticsColumn{"centre_x",
                      [](std::ostream& o, const Sample& s) {
                          // Without this test the default 0 would read as a real centre at the
                          // origin.
                          if (s.d.hasCentre) Exact(o, s.d.centre[0]);
                      }},
    DiagnosticsColumn{"centre_y",
                      [](std::ostream& o, const Sample& s) {
                          if (s.d.hasCentre) Exact(o, s.d.centre[1]);
                      }},
    DiagnosticsColumn{"centre_z",
                      [](std::ostream& o, const Sample& s) {
                          if (s.d.hasCentre) Exact(o, s.d.centre[2]);
                      }},
    DiagnosticsColumn{"gyration_radius",
                      [](std::ostream& o, const Sample& s) {
                          // A single gravon has a centre, so its radius is written, as 0 for a
                          // finite position.
                          if (s.d.hasCentre) Exact(o, s.d.gyrationRadius);
                      }},
    DiagnosticsColumn{"min_distance",
                      [](std::ostream& o, const Sample& s) {
                          // A written 0 would claim that two gravons coincide.
                          if (s.d.hasPair) Exact(o, s.d.minDistance);
                      }},
    DiagnosticsColumn{"min_pair_i",
                      [](std::ostream& o, const Sample& s) {
                          if (s.d.hasPair) o << std::to_string(s.d.minPairI);
                      }},
    DiagnosticsColumn{"min_pair_j",
                      [](std::ostream& o, const Sample& s) {
                          if (s.d.hasPair) o << std::to_string(s.d.minPairJ);
                      }},
    DiagnosticsColumn{"weighted_momentum_x",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.weightedMomentum[0]); }},
    DiagnosticsColumn{"weighted_momentum_y",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.weightedMomentum[1]); }},
    DiagnosticsColumn{"weighted_momentum_z",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.weightedMomentum[2]); }},
    DiagnosticsColumn{"barycentre_x",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.barycentre[0]); }},
    DiagnosticsColumn{"barycentre_y",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.barycentre[1]); }},
    DiagnosticsColumn{"barycentre_z",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.barycentre[2]); }},
    DiagnosticsColumn{"potential_energy",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.d.potentialEnergy); }},
    DiagnosticsColumn{"energy", [](std::ostream& o, const Sample& s) { Exact(o, s.d.energy); }},
    DiagnosticsColumn{"energy_drift",
                      [](std::ostream& o, const Sample& s) { Exact(o, s.energyDrift); }},
    DiagnosticsColumn{"conserved",
                      [](std::ostream& o, const Sample& s) { o << (s.conserved ? '1' : '0'); }},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const DiagnosticsColumn> DiagnosticsColumns() {
    return kColumns;
}

void WriteDiagnosticsCsvHeader(std::ostream& out) {
    const char* separator = "";
    for (const DiagnosticsColumn& c : kColumns) {
        out << separator << c.name;
        separator = ",";
    }
}

// The separator is written even before an empty field, which keeps every row aligned with the
// header. With one gravon the radius is followed by four commas in a row, around the three empty
// pair fields.
void WriteDiagnosticsCsvRow(std::ostream& out, const Sample& s) {
    const char* separator = "";
    for (const DiagnosticsColumn& c : kColumns) {
        out << separator;
        c.write(out, s);
        separator = ",";
    }
}

// The string forms call the stream writers, so both give the same fields in the same order.
std::string DiagnosticsCsvHeader() {
    std::ostringstream out;
    WriteDiagnosticsCsvHeader(out);
    return out.str();
}

std::string DiagnosticsCsvRow(const Sample& s) {
    std::ostringstream out;
    WriteDiagnosticsCsvRow(out, s);
    return out.str();
}

}  // namespace korvelan
