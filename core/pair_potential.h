// SPDX-License-Identifier: MIT
// The pair function psi of each force law: the acceleration that source j
// gives gravon i is -A[j] times the gradient of psi(r_ij; B[j]) at i, so
// A plays the part of a gravitational mass and
//   H = sum A[i] |v_i|^2 / 2 + sum over i < j of A[i] A[j] psi(r_ij; B)
// is conserved when every gravon has the same B.
#pragma once

#include "core/extended.h"
#include "core/force_law.h"

namespace korvelan {

//   E:   psi = exp(-B / r)
//   PE:  psi = -r^(B / r)
//   PES: psi = -0.637 rho^e with rho = (1.029 / B) r and the exponent e of the
//        force formula, (2.5 - rho^20) * ((0.1029 / B) r)^-1
// Written with the force formulas' own constants and powers, so that their
// faults are the same: a pair at one point divides by zero. The caller keeps
// the status flags.
Extended80 PairPotential(ForceLaw law, Extended80 r, Extended80 b);

}  // namespace korvelan
