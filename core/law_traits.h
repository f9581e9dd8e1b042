// SPDX-License-Identifier: MIT
// One place per force law: its formula, its literal term (the reference), the
// engine's kernel and term, the work it costs, its name and its pair potential
// (the energy readout).
//
// A new law is a new enumerator of ForceLaw (force_law.h), a new entry of
// kForceLaws, a new LawTraits specialization here and a new case in
// VisitLaw. Every switch over ForceLaw names every law and the build warns
// (as an error in CI) about a missing case, so a place that was missed does
// not compile.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/extended.h"
#include "core/force_law.h"
#include "core/step_plan.h"
#include "core/world.h"

namespace korvelan {

// Library calls are made over short arrays of arguments already in memory.
inline constexpr int kBatch = 64;

// value(target, source) := exp(argument(job)) for every job of the range: the
// shape of the laws whose value is one exponential. The arguments of a batch
// are computed first, so the library's exp runs over an array in memory.
template <class Argument>
inline void ExpValues(const Plan& plan, Workspace& ws, Range jobs, Argument argument) {
    for (int start = jobs.begin; start < jobs.end; start += kBatch) {
        const Job* job = plan.jobs + start;
        const int count = std::min(kBatch, jobs.end - start);
        Extended80 arguments[kBatch];
        for (int k = 0; k < count; ++k) arguments[k] = argument(job[k]);
        for (int k = 0; k < count; ++k) {
            Extended80& value = ws.value[job[k].target][job[k].source];
            value = std::exp(arguments[k]);
            if (job[k].both) ws.value[job[k].source][job[k].target] = value;
        }
    }
}

// The engine's force sums of one mover, one per axis.
struct Sums {
    Extended80 x = 0, y = 0, z = 0;
};

// Each traits type has:
//   kLaw, kName          the law and its name in the runner's --law and the window
//   LiteralTerm          s with source j's term applied, written as the formula
//                        reads (u is the coordinate difference i minus j over r)
//   kScaledDirection     the engine's stored direction is r^-2 u (else u)
//   kSourceFactors       the engine computes per-source factors of B first
//   kCallsPer...         exp and log calls per pair, ordered pair (job) and
//                        source: the measure of a phase's work
//   Values               the engine's per-ordered-pair values for some jobs
//   AddTerms             the engine's term on every axis from those values
//   pair potential       joined from core/pair_potential.h (the energy readout)
template <ForceLaw law>
struct LawTraits;

// The potential of a pair whose gravons have B bi and bj: psi(r; B) when the
// B are equal, else the mean of psi(r; bi) and psi(r; bj), which no motion
// conserves. For laws whose psi shares nothing between two B.
template <class Law>
Extended80 MeanPairPotential(Extended80 r, Extended80 bi, Extended80 bj) {
    if (bi == bj) return Law::Potential(r, bi);
    return (Law::Potential(r, bi) + Law::Potential(r, bj)) / 2;
}

// E: s -= (((r^-2 * u) * A_j) * B_j) * exp(-B_j / r)
template <>
struct LawTraits<ForceLaw::E> {
    static constexpr ForceLaw kLaw = ForceLaw::E;
    static constexpr std::string_view kName = "E";

    static Extended80 LiteralTerm(Extended80 s, Extended80 r, Extended80 u, Extended80 a,
                                  Extended80 b) {
        return s - (((Power(r, -2) * u) * a) * b) * std::exp(-b / r);
    }

    static constexpr bool kScaledDirection = true;
    static constexpr bool kSourceFactors = false;
    static constexpr int kCallsPerPair = 2;
    static constexpr int kCallsPerJob = 1;
    static constexpr int kCallsPerSource = 0;

    // value = exp(-B / r)
    static void Values(const World& world, const Plan& plan, Workspace& ws, Range jobs) {
        ExpValues(plan, ws, jobs,
                  [&](const Job& job) { return -world.B[job.source] / ws.r[job.pair]; });
    }

    // d is r^-2 u
    static void AddTerms(Sums& s, Extended80 dx, Extended80 dy, Extended80 dz, Extended80 a,
                         Extended80 b, Extended80 v, Extended80 /*logR*/) {
        s.x = s.x - ((dx * a) * b) * v;
        s.y = s.y - ((dy * a) * b) * v;
        s.z = s.z - ((dz * a) * b) * v;
    }

    // Pair potential: psi = exp(-B / r).
    static Extended80 Potential(Extended80 r, Extended80 b) { return std::exp(-b / r); }
    static Extended80 PairPotential(Extended80 r, Extended80 bi, Extended80 bj) {
        return MeanPairPotential<LawTraits>(r, bi, bj);
    }
};

// PE: s += ((((r^-2 * u) * A_j) * B_j) * r^(B_j / r)) * (1 - ln r)
template <>
struct LawTraits<ForceLaw::PE> {
    static constexpr ForceLaw kLaw = ForceLaw::PE;
    static constexpr std::string_view kName = "PE";

    static Extended80 LiteralTerm(Extended80 s, Extended80 r, Extended80 u, Extended80 a,
                                  Extended80 b) {
        return s + ((((Power(r, -2) * u) * a) * b) * Power(r, b / r)) * (1 - std::log(r));
    }

    static constexpr bool kScaledDirection = true;
    static constexpr bool kSourceFactors = false;
    static constexpr int kCallsPerPair = 2;
    static constexpr int kCallsPerJob = 1;
    static constexpr int kCallsPerSource = 0;

    // value = Power(r, B / r)
    static void Values(const World& world, const Plan& plan, Workspace& ws, Range jobs) {
        ExpValues(plan, ws, jobs, [&](const Job& job) {
            return (world.B[job.source] / ws.r[job.pair]) * ws.pair[job.pair].logR;
        });
    }

    // d is r^-2 u
    static void AddTerms(Sums& s, Extended80 dx, Extended80 dy, Extended80 dz, Extended80 a,
                         Extended80 b, Extended80 v, Extended80 logR) {
        const Extended80 slope = 1 - logR;
        s.x = s.x + (((dx * a) * b) * v) * slope;
        s.y = s.y + (((dy * a) * b) * v) * slope;
        s.z = s.z + (((dz * a) * b) * v) * slope;
    }

    // Pair potential: psi = -r^(B / r), as -exp((B / r) ln r) like Power.
    static Extended80 Potential(Extended80 r, Extended80 b) {
        return PotentialOfLog(r, std::log(r), b);
    }
    // Two B share ln r, which costs as much as the exp of each.
    static Extended80 PairPotential(Extended80 r, Extended80 bi, Extended80 bj) {
        const Extended80 logR = std::log(r);
        if (bi == bj) return PotentialOfLog(r, logR, bi);
        return (PotentialOfLog(r, logR, bi) + PotentialOfLog(r, logR, bj)) / 2;
    }
    static Extended80 PotentialOfLog(Extended80 r, Extended80 logR, Extended80 b) {
        return -std::exp((b / r) * logR);
    }
};

// PES: rho = (1.029 / B_j) r, sigma = (0.1029 / B_j) r,
//      P = (((0.1029 / B_j)^-1 * r^-2) * (2.5 - rho^20)) * (1 - ln rho)
//      Q = (rho^18 * (205.8 / B_j)) * ln rho
//      G = -0.637 (P - Q),  e = (2.5 - rho^20) * sigma^-1
//      s -= (u * A_j) * (G * rho^e)
template <>
struct LawTraits<ForceLaw::PES> {
    static constexpr ForceLaw kLaw = ForceLaw::PES;
    static constexpr std::string_view kName = "PES";

    static Extended80 LiteralTerm(Extended80 s, Extended80 r, Extended80 u, Extended80 a,
                                  Extended80 b) {
        using namespace constants;
        const Extended80 rho = (k1_029 / b) * r;
        const Extended80 sigma = (k0_1029 / b) * r;
        const Extended80 p = ((Power(k0_1029 / b, -1) * Power(r, -2)) * (2.5L - Power(rho, 20))) *
                             (1 - std::log(rho));
        const Extended80 q = (Power(rho, 18) * (k205_8 / b)) * std::log(rho);
        const Extended80 g = kMinus0_637 * (p - q);
        const Extended80 e = (2.5L - Power(rho, 20)) * Power(sigma, -1);
        const Extended80 t = g * Power(rho, e);
        return s - (u * a) * t;
    }

    static constexpr bool kScaledDirection = false;
    static constexpr bool kSourceFactors = true;
    static constexpr int kCallsPerPair = 2;
    static constexpr int kCallsPerJob = 6;
    static constexpr int kCallsPerSource = 2;

    // value = G * Power(rho, e), from the source factors c0, c1, c205, invC0.
    static void Values(const World& /*world*/, const Plan& plan, Workspace& ws, Range jobs) {
        using constants::kMinus0_637;
        for (int start = jobs.begin; start < jobs.end; start += kBatch) {
            const Job* job = plan.jobs + start;
            const int count = std::min(kBatch, jobs.end - start);
            Extended80 rho[kBatch], sigma[kBatch], logRho[kBatch], logSigma[kBatch];
            Extended80 argument20[kBatch], argument18[kBatch], argumentSigma[kBatch];
            Extended80 rho20[kBatch], rho18[kBatch], sigmaInverse[kBatch];
            Extended80 g[kBatch], argumentE[kBatch], power[kBatch];
            for (int k = 0; k < count; ++k) {
                const GravonIndex j = job[k].source;
                const Extended80 r = ws.r[job[k].pair];
                rho[k] = ws.c1[j] * r;
                sigma[k] = ws.c0[j] * r;
            }
            for (int k = 0; k < count; ++k) logRho[k] = std::log(rho[k]);
            for (int k = 0; k < count; ++k) logSigma[k] = std::log(sigma[k]);
            for (int k = 0; k < count; ++k) {
                argument20[k] = 20.0L * logRho[k];
                argument18[k] = 18.0L * logRho[k];
                argumentSigma[k] = -1.0L * logSigma[k];
            }
            for (int k = 0; k < count; ++k) rho20[k] = std::exp(argument20[k]);
            for (int k = 0; k < count; ++k) rho18[k] = std::exp(argument18[k]);
            for (int k = 0; k < count; ++k) sigmaInverse[k] = std::exp(argumentSigma[k]);
            for (int k = 0; k < count; ++k) {
                const GravonIndex j = job[k].source;
                const Extended80 p =
                    ((ws.invC0[j] * ws.rMinus2[job[k].pair]) * (2.5L - rho20[k])) * (1 - logRho[k]);
                const Extended80 q = (rho18[k] * ws.c205[j]) * logRho[k];
                g[k] = kMinus0_637 * (p - q);
                const Extended80 e = (2.5L - rho20[k]) * sigmaInverse[k];
                argumentE[k] = e * logRho[k];
            }
            for (int k = 0; k < count; ++k) power[k] = std::exp(argumentE[k]);
            for (int k = 0; k < count; ++k) {
                const Extended80 t = g[k] * power[k];
                ws.value[job[k].target][job[k].source] = t;
                if (job[k].both) ws.value[job[k].source][job[k].target] = t;
            }
        }
    }

    // d is u
    static void AddTerms(Sums& s, Extended80 dx, Extended80 dy, Extended80 dz, Extended80 a,
                         Extended80 /*b*/, Extended80 v, Extended80 /*logR*/) {
        s.x = s.x - (dx * a) * v;
        s.y = s.y - (dy * a) * v;
        s.z = s.z - (dz * a) * v;
    }

    // Pair potential: psi = -0.637 rho^e, rho and the exponent e as in the force.
    static Extended80 Potential(Extended80 r, Extended80 b) {
        using namespace constants;
        const Extended80 rho = (k1_029 / b) * r;
        const Extended80 sigma = (k0_1029 / b) * r;
        const Extended80 e = (2.5L - Power(rho, 20)) * Power(sigma, -1);
        return kMinus0_637 * Power(rho, e);
    }
    static Extended80 PairPotential(Extended80 r, Extended80 bi, Extended80 bj) {
        return MeanPairPotential<LawTraits>(r, bi, bj);
    }
};

// Calls f(LawTraits<law>{}) and returns what it returns: the one switch that
// turns a law chosen at run time into its traits.
template <class F>
decltype(auto) VisitLaw(ForceLaw law, F&& f) {
    switch (law) {
        case ForceLaw::E:
            return f(LawTraits<ForceLaw::E>{});
        case ForceLaw::PE:
            return f(LawTraits<ForceLaw::PE>{});
        case ForceLaw::PES:
            return f(LawTraits<ForceLaw::PES>{});
    }
    // Only a value outside the enumeration (a corrupted cast) gets here: no
    // law's sums may stand in for it.
    std::abort();
}

}  // namespace korvelan
