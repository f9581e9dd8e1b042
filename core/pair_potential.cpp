// The laws' pair functions, one per law.
#include "core/pair_potential.h"

#include <cmath>

namespace korvelan {

namespace {

Extended80 PotentialE(Extended80 r, Extended80 b) {
    return std::exp(-b / r);
}

Extended80 PotentialPE(Extended80 r, Extended80 b) {
    return -Power(r, b / r);
}

Extended80 PotentialPES(Extended80 r, Extended80 b) {
    using namespace constants;
    const Extended80 rho = (k1_029 / b) * r;
    const Extended80 sigma = (k0_1029 / b) * r;
    const Extended80 e = (2.5L - Power(rho, 20)) * Power(sigma, -1);
    return kMinus0_637 * Power(rho, e);
}

}  // namespace

Extended80 PairPotential(ForceLaw law, Extended80 r, Extended80 b) {
    switch (law) {
        case ForceLaw::E:
            return PotentialE(r, b);
        case ForceLaw::PE:
            return PotentialPE(r, b);
        case ForceLaw::PES:
            return PotentialPES(r, b);
    }
    return std::nan("");  // not reached: the switch names every law
}

}  // namespace korvelan
