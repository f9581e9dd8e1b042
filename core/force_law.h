// SPDX-License-Identifier: MIT
// The three force formulas, written literally. These are the reference: the
// engine's step (step.h) must produce the same bits.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/extended.h"
#include "core/fault_flags.h"
#include "core/world.h"

namespace korvelan {

// Everything else about a law (its formula, kernels, name) is in its
// LawTraits (law_traits.h).
enum class ForceLaw { E, PE, PES };

// Every law, in the order the runner's help and its messages name them.
inline constexpr ForceLaw kForceLaws[] = {ForceLaw::E, ForceLaw::PE, ForceLaw::PES};

// "E", "PE", "PES": the names of --law and of the window's choices.
std::string_view ForceLawName(ForceLaw law);

// The law of that name, exactly as ForceLawName writes it; nothing for another text.
std::optional<ForceLaw> ParseLaw(std::string_view name);

// "E, PE or PES".
std::string LawNameList();

enum class Axis { X, Y, Z };

// exp(exponent * ln(base)); every power of the laws goes through here, so a base
// of 0 faults (division by zero) and a negative base is an invalid operation.
Extended80 Power(Extended80 base, Extended80 exponent);

// Component of the force that all other present gravons exert on gravon i,
// per unit of i's own mass. Reads Present, A, B, X, Y, Z only. Each law's
// term, with its formula, is its LawTraits::LiteralTerm (law_traits.h).
Extended80 ForceX(const World& world, ForceLaw law, GravonIndex i);
Extended80 ForceY(const World& world, ForceLaw law, GravonIndex i);
Extended80 ForceZ(const World& world, ForceLaw law, GravonIndex i);
Extended80 Force(const World& world, ForceLaw law, GravonIndex i, Axis axis);

// One source's share: s with the term of source j (present, j != i) applied.
Extended80 AddSourceTerm(const World& world, ForceLaw law, GravonIndex i, GravonIndex j, Axis axis,
                         Extended80 s);

// True when gravons i and j are at one point.
inline bool AtOnePoint(const World& world, GravonIndex i, GravonIndex j) {
    return world.X[i] == world.X[j] && world.Y[i] == world.Y[j] && world.Z[i] == world.Z[j];
}

// Force(i): AddSourceTerm folded over the present j = 1..48, j != i, from s = 0,
// with Check::After on every partial sum. A faulting step is replayed with
// CheckEach, which throws at the first faulting term; when that term's two
// gravons are at one point the fault keeps the pair, so the user is told
// which gravons met.
template <class Check>
Extended80 SumSourceTerms(const World& world, ForceLaw law, GravonIndex i, Axis axis) {
    Extended80 s = 0;
    for (GravonIndex j = 1; j <= GravonCount; ++j) {
        if (world.Present[j] == 0 || j == i) continue;
        s = AddSourceTerm(world, law, i, j, axis, s);
        try {
            Check::After(s);
        } catch (ArithmeticFault& fault) {
            if (AtOnePoint(world, i, j)) fault.setSlotsAtOnePoint(i, j);
            throw;
        }
    }
    return s;
}

// The constants, with exactly the bits the laws need.
namespace constants {
extern const Extended80 k0_1029;      // nearest to 0.1029
extern const Extended80 k1_029;       // nearest to 1.029
extern const Extended80 k205_8;       // one unit in the last place below the nearest to 205.8
extern const Extended80 kMinus0_637;  // nearest to -0.637
extern const Extended80 kCool;        // nearest to 0.99
}  // namespace constants

}  // namespace korvelan
