// SPDX-License-Identifier: MIT
// The force laws evaluated term by term, exactly in the order of their formulas.
// Slow on purpose: this is the reference that the engine's step is checked
// against, and the path a faulting step is replayed on.
#include "core/force_law.h"

#include <cmath>

namespace korvelan {

namespace constants {
const Extended80 k0_1029 = 0.1029L;
const Extended80 k1_029 = 1.029L;
// 205.8, the numerator of 205.8 / B in the PES term, deliberately one unit in
// the last place below the nearest long double (significand ...CCCC, not the
// nearest ...CCCD): every PES world computed so far used this value, and a run
// must repeat them bit for bit. Written by its bits so that no rounding of a
// decimal literal can change it.
const Extended80 k205_8 = 0xCDCCCCCCCCCCCCCCp-56L;
const Extended80 kMinus0_637 = -0.637L;
const Extended80 kCool = 0.99L;
}  // namespace constants

Extended80 Power(Extended80 base, Extended80 exponent) {
    return std::exp(exponent * std::log(base));
}

Extended80 AddSourceTerm(const World& world, ForceLaw law, GravonIndex i, GravonIndex j, Axis axis,
                         Extended80 s) {
    using namespace constants;
    const Extended80 dx = world.X[i] - world.X[j];
    const Extended80 dy = world.Y[i] - world.Y[j];
    const Extended80 dz = world.Z[i] - world.Z[j];
    const Extended80 r = std::sqrt((dx * dx + dy * dy) + dz * dz);
    const Extended80 d = axis == Axis::X ? dx : axis == Axis::Y ? dy : dz;
    const Extended80 u = d / r;
    const Extended80 a = world.A[j];
    const Extended80 b = world.B[j];
    switch (law) {
        case ForceLaw::E:
            return s - (((Power(r, -2) * u) * a) * b) * std::exp(-b / r);
        case ForceLaw::PE:
            return s + ((((Power(r, -2) * u) * a) * b) * Power(r, b / r)) * (1 - std::log(r));
        case ForceLaw::PES:
            break;
    }
    const Extended80 rho = (k1_029 / b) * r;
    const Extended80 sigma = (k0_1029 / b) * r;
    const Extended80 p =
        ((Power(k0_1029 / b, -1) * Power(r, -2)) * (2.5L - Power(rho, 20))) * (1 - std::log(rho));
    const Extended80 q = (Power(rho, 18) * (k205_8 / b)) * std::log(rho);
    const Extended80 g = kMinus0_637 * (p - q);
    const Extended80 e = (2.5L - Power(rho, 20)) * Power(sigma, -1);
    const Extended80 t = g * Power(rho, e);
    return s - (u * a) * t;
}

Extended80 Force(const World& world, ForceLaw law, GravonIndex i, Axis axis) {
    return SumSourceTerms<NoChecks>(world, law, i, axis);
}

Extended80 ForceX(const World& world, ForceLaw law, GravonIndex i) {
    return Force(world, law, i, Axis::X);
}

Extended80 ForceY(const World& world, ForceLaw law, GravonIndex i) {
    return Force(world, law, i, Axis::Y);
}

Extended80 ForceZ(const World& world, ForceLaw law, GravonIndex i) {
    return Force(world, law, i, Axis::Z);
}

}  // namespace korvelan
