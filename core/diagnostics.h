// SPDX-License-Identifier: MIT
// What a scientist checks first about a run: energy, momentum, size and the
// closest approach of the present gravons.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

#include "core/extended.h"
#include "core/step.h"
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

    // A as a gravitational mass (see pair_potential.h): sums of A V, A U,
    // A W, and the A-weighted mean position, NaN when the A sum to 0.
    Extended80 weightedMomentum[3]{};
    Extended80 barycentre[3]{};
    // Sum over pairs i < j of (A[i] A[j]) psi(r_ij). A pair whose B differ
    // takes the mean of psi(r; B[i]) and psi(r; B[j]): a number to watch,
    // not one the motion conserves.
    Extended80 potentialEnergy = 0;
    // sum of (A ((V V + U U) + W W)) / 2, plus the potential energy
    Extended80 energy = 0;
    // Every present gravon has the same B.
    bool equalB = true;
};

// Slots in ascending order, sums left to right, a * a for squares. Infinities
// and NaNs come out as the arithmetic gives them: this never throws, and
// leaves the floating-point status flags as it found them.
// The potential energy is that of `law`.
Diagnostics ComputeDiagnostics(const World& world, ForceLaw law);

// Energy and weighted momentum are conserved by the exact motion only while
// every pass ran under the same law, without Cool, without Blockade holding a
// present gravon (slots 41 to 48), without an annihilation, and with one B for
// all present gravons. This watches a run for the first pass that breaks
// them, and measures the energy's drift from the run's first sample.
class ConservationWatch {
public:
    // Called after every pass (cheap: no pair sums), with the settings the
    // pass ran under. `pass` is the count after the pass.
    void AfterPass(const World& world, const StepSettings& settings, std::int64_t pass);
    // The run starts anew (a new world): the next sample is its first.
    void Reset();
    struct Sample {
        std::int64_t pass = 0;
        Diagnostics d;
        // (H - H0) / |H0|, or H - H0 when H0 is 0; H0 the first sample's energy.
        Extended80 energyDrift = 0;
        bool conserved = true;
    };
    // The diagnostics at this pass. Also checks the conditions, so a watch
    // fed only samples still sees the settings at each of them.
    Sample Take(const World& world, const StepSettings& settings, std::int64_t pass);

    bool Conserved() const { return why_.empty(); }
    // Why not, in words: "Cool is on", "B differ", "slot 43 is held", "an
    // annihilation at pass 215", "the force law changed at pass 9"; "" while conserved.
    const std::string& Why() const { return why_; }

    // What the watch remembers of the run so far. A checkpoint keeps it, so a
    // resumed run measures its drift from the same first sample.
    struct Memory {
        bool started = false;
        ForceLaw law = ForceLaw::PE;
        int present = 0;
        bool hasH0 = false;
        Extended80 h0 = 0;
        std::string why;
    };
    Memory Remembered() const { return {started_, law_, present_, hasH0_, h0_, why_}; }
    void Recall(const Memory& m) {
        started_ = m.started;
        law_ = m.law;
        present_ = m.present;
        hasH0_ = m.hasH0;
        h0_ = m.h0;
        why_ = m.why;
    }

private:
    void Check(const World& world, const StepSettings& settings, std::int64_t pass);
    bool started_ = false;
    ForceLaw law_ = ForceLaw::PE;
    int present_ = 0;
    bool hasH0_ = false;
    Extended80 h0_ = 0;
    std::string why_;
};

// The diagnostics' CSV columns, in order: one table drives the header, the
// rows and the runner's usage text. A column writes its field of a sample
// (nothing for an empty field).
struct DiagnosticsColumn {
    const char* name;
    void (*write)(std::ostream& out, const ConservationWatch::Sample& s);
};
std::span<const DiagnosticsColumn> DiagnosticsColumns();

// The diagnostics as CSV: the header, and the row of one pass, numbers in
// FormatExact. The centre and the gyration radius are empty fields without a
// gravon, the smallest distance and its pair without two; `conserved` is 1 or 0.
// Lines end without a line break: the caller ends them.
void WriteDiagnosticsCsvHeader(std::ostream& out);
void WriteDiagnosticsCsvRow(std::ostream& out, const ConservationWatch::Sample& s);
std::string DiagnosticsCsvHeader();
std::string DiagnosticsCsvRow(const ConservationWatch::Sample& s);

}  // namespace korvelan
