// SPDX-License-Identifier: MIT
// The laws' pair functions live with the rest of each law, in its traits.
#include "core/pair_potential.h"

#include "core/law_traits.h"

namespace korvelan {

Extended80 PairPotential(ForceLaw law, Extended80 r, Extended80 b) {
    return VisitLaw(law, [&](auto traits) { return decltype(traits)::Potential(r, b); });
}

}  // namespace korvelan
