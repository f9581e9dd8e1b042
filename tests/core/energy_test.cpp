// SPDX-License-Identifier: MIT
// Energy, weighted momentum and the barycentre: checked against sums written
// here straight from the formulas, against the force laws' own gradient, and
// over runs whose drift must shrink with dt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

#include "core/diagnostics.h"
#include "core/force_law.h"
#include "core/pair_potential.h"
#include "core/step.h"
#include "test_worlds.h"

namespace korvelan {
namespace {

using test::Gravon;
using test::MakeWorld;

constexpr ForceLaw kLaws[] = {ForceLaw::E, ForceLaw::PE, ForceLaw::PES};

const char* Name(ForceLaw law) {
    return law == ForceLaw::E ? "E" : law == ForceLaw::PE ? "PE" : "PES";
}

// The pair function as the physics states it, with powl and the decimal
// constants, not through the program's Power or its constant table.
long double Psi(ForceLaw law, long double r, long double b) {
    switch (law) {
        case ForceLaw::E:
            return expl(-b / r);
        case ForceLaw::PE:
            return -powl(r, b / r);
        case ForceLaw::PES: {
            const long double rho = (1.029L / b) * r;
            return -0.637L * powl(rho, (10 / rho) * (2.5L - powl(rho, 20)));
        }
    }
    return NAN;
}

struct Expected {
    long double kinetic = 0, potential = 0, p[3]{}, largest = 0;
};

// Sums over pairs and gravons, written from the formulas; `largest` is the
// largest term, the scale of the rounding the program's sums may differ by.
Expected Independently(const World& w, ForceLaw law) {
    Expected e;
    for (int i = 1; i <= GravonCount; ++i) {
        if (!w.Present[i]) continue;
        const long double speed2 = w.V[i] * w.V[i] + w.U[i] * w.U[i] + w.W[i] * w.W[i];
        const long double term = w.A[i] * speed2 / 2;
        e.kinetic += term;
        e.largest = std::max(e.largest, fabsl(term));
        e.p[0] += w.A[i] * w.V[i];
        e.p[1] += w.A[i] * w.U[i];
        e.p[2] += w.A[i] * w.W[i];
        for (int j = i + 1; j <= GravonCount; ++j) {
            if (!w.Present[j]) continue;
            const long double r = hypotl(hypotl(w.X[i] - w.X[j], w.Y[i] - w.Y[j]), w.Z[i] - w.Z[j]);
            const long double psi = (Psi(law, r, w.B[i]) + Psi(law, r, w.B[j])) / 2;
            const long double pair = w.A[i] * w.A[j] * psi;
            e.potential += pair;
            e.largest = std::max(e.largest, fabsl(pair));
        }
    }
    return e;
}

// Three to five gravons of mixed sign and size of A, one B each world but the
// last, whose pair of B differ.
World SmallWorld(int n) {
    switch (n) {
        case 0:
            return MakeWorld(
                {{1, 1, 1, 0, 0, 0, 0.1L, 0, 0}, {2, 1, 1, 1.5L, 0.2L, 0, 0, 0.3L, 0}});
        case 1:
            return MakeWorld({{2, 5, 1.5L, 0.3L, -0.4L, 1.1L, 0.2L, -0.1L, 0.05L},
                              {5, 1, 1.5L, -1.2L, 0.9L, 0.4L, -0.3L, 0.25L, 0},
                              {9, -2, 1.5L, 0.8L, 1.7L, -1.3L, 0, 0.4L, -0.2L}});
        case 2:
            return MakeWorld({{1, 20, 1.5L, 0, 0, 0},
                              {3, 1, 1.5L, 2.8L, 0, 0, 0, 0, 1.1L},
                              {4, 1, 1.5L, -1.4L, 0, 2.4L, 0.9L, 0, -0.5L},
                              {7, 0.5L, 1.5L, -1.4L, 0.3L, -2.4L, -0.9L, 0.1L, -0.5L},
                              {48, 3, 1.5L, 0.6L, 2.2L, 0.7L}});
        default:
            return MakeWorld({{1, 2, 1, 0, 0, 0, 0.5L}, {2, 3, 2, 1.9L, 0.6L, -0.4L, 0, -0.3L}});
    }
}

TEST(Energy, SmallWorldsAgreeWithSumsFromTheFormulas) {
    for (ForceLaw law : kLaws) {
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(std::string(Name(law)) + " world " + std::to_string(n));
            const World world = SmallWorld(n);
            const Diagnostics d = ComputeDiagnostics(world, law);
            const Expected e = Independently(world, law);
            ASSERT_GT(e.largest, 0);
            // A few ulps of the largest term; PES's exponent, rounded in
            // another order, moves a few more.
            const long double tolerance =
                64 * std::numeric_limits<long double>::epsilon() * e.largest;
            EXPECT_NEAR(d.potentialEnergy, e.potential, tolerance);
            EXPECT_NEAR(d.energy, e.kinetic + e.potential, tolerance);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.weightedMomentum[k], e.p[k], tolerance);
            EXPECT_EQ(d.equalB, n != 3);
        }
    }
}

TEST(Energy, BarycentreIsTheAWeightedMeanAndNanWithoutWeight) {
    World world = MakeWorld({{1, 3, 1, 1, 2, 3}, {6, 1, 1, 5, -2, 7}});
    Diagnostics d = ComputeDiagnostics(world, ForceLaw::PE);
    EXPECT_EQ(d.barycentre[0], 2);  // (3 + 5) / 4
    EXPECT_EQ(d.barycentre[1], 1);  // (6 - 2) / 4
    EXPECT_EQ(d.barycentre[2], 4);  // (9 + 7) / 4
    // A sum to 0: no barycentre, and no fault either.
    world.A[6] = -3;
    std::feclearexcept(FE_ALL_EXCEPT);
    d = ComputeDiagnostics(world, ForceLaw::PE);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0);
    for (Extended80 c : d.barycentre) EXPECT_TRUE(std::isnan(c));
    d = ComputeDiagnostics(World{}, ForceLaw::PE);
    EXPECT_TRUE(std::isnan(d.barycentre[0]));
    EXPECT_EQ(d.energy, 0);
}

// The acceleration the force formula gives equals -A[j] d psi / dx_i: a
// central difference of the pair function against the formula's term.
TEST(Energy, PairFunctionsAreTheForceLawsPotentials) {
    for (ForceLaw law : kLaws) {
        for (const long double r0 : {0.7L, 1.3L, 2.6L}) {
            SCOPED_TRACE(std::string(Name(law)) + " r " + std::to_string(static_cast<double>(r0)));
            const long double b = 1.5L, a = 2.5L;
            World world = MakeWorld({{1, 1, b, r0 * 0.6L, r0 * 0.8L, 0}, {2, a, b, 0, 0, 0}});
            const Extended80 force = AddSourceTerm(world, law, 1, 2, Axis::X, 0);
            const long double h = 1e-7L;
            const auto psiAt = [&](long double dx) {
                const long double x = r0 * 0.6L + dx, y = r0 * 0.8L;
                return PairPotential(law, std::sqrt(x * x + y * y), b);
            };
            const long double slope = (psiAt(h) - psiAt(-h)) / (2 * h);
            EXPECT_NEAR(-a * slope, force, 1e-9L * std::max(1.0L, fabsl(force)));
        }
    }
}

// Six gravons of one B, equal and unequal A, no held slot.
World SixGravons(ForceLaw law, Extended80 dt) {
    const Extended80 b = law == ForceLaw::PES ? 2 : 1.5L;
    return MakeWorld({{1, 4, b, 0, 0, 0, 0, 0.05L, 0},
                      {2, 1, b, 2.2L, 0, 0, 0, 0.9L, 0.1L},
                      {3, 1, b, -1.1L, 0.2L, 1.9L, 0.6L, -0.4L, 0},
                      {4, 2, b, -1.1L, -0.3L, -1.9L, -0.5L, 0, 0.3L},
                      {5, 0.5L, b, 0.4L, 2.4L, 0.3L, -0.8L, 0.1L, 0},
                      {6, 1, b, 0.2L, -2.3L, -0.5L, 0.7L, 0, -0.2L}},
                     dt);
}

struct RunResult {
    long double maxDrift = 0;
    long double momentumChange = 0;
    long double momentumScale = 0;
    bool conserved = true;
};

RunResult RunAndWatch(ForceLaw law, Extended80 dt, int passes) {
    World world = SixGravons(law, dt);
    PassSettings settings;
    settings.step = {law, false, false};
    ConservationWatch watch;
    const auto first = watch.Take(world, settings.step, 0);
    RunResult result;
    std::int32_t count = 0;
    while (count < passes) {
        RunPass(world, settings, count);
        watch.AfterPass(world, settings.step, count);
        const auto s = watch.Take(world, settings.step, count);
        result.maxDrift = std::max(result.maxDrift, fabsl(s.energyDrift));
        for (int k = 0; k < 3; ++k) {
            result.momentumChange =
                std::max(result.momentumChange,
                         fabsl(s.d.weightedMomentum[k] - first.d.weightedMomentum[k]));
        }
        for (int i = 1; i <= 6; ++i) {
            for (const Extended80 v : {world.V[i], world.U[i], world.W[i]})
                result.momentumScale = std::max(result.momentumScale, fabsl(world.A[i] * v));
        }
        result.conserved = result.conserved && s.conserved;
    }
    return result;
}

// The step keeps the weighted momentum to rounding, and the energy within an
// error of first order: halving dt halves the drift over the same time.
TEST(Energy, RunsConserveMomentumAndDriftShrinksWithDt) {
    for (ForceLaw law : kLaws) {
        SCOPED_TRACE(Name(law));
        const RunResult coarse = RunAndWatch(law, 0.002L, 1000);
        const RunResult fine = RunAndWatch(law, 0.001L, 2000);
        EXPECT_TRUE(coarse.conserved);
        EXPECT_LT(coarse.momentumChange, 1e-15L * coarse.momentumScale);
        EXPECT_LT(fine.momentumChange, 1e-15L * fine.momentumScale);
        ASSERT_GT(fine.maxDrift, 0);
        const long double ratio = coarse.maxDrift / fine.maxDrift;
        EXPECT_GE(ratio, 1.6L) << coarse.maxDrift << " " << fine.maxDrift;
        EXPECT_LE(ratio, 2.6L) << coarse.maxDrift << " " << fine.maxDrift;
    }
}

TEST(Energy, DriftIsRelativeToTheFirstSampleOrAbsoluteFromZero) {
    // Two gravons far apart under E: psi near 1, H0 = 1 * 1 * exp(-1/100) > 0.
    World world = MakeWorld({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 100, 0, 0}});
    ConservationWatch watch;
    const StepSettings e{ForceLaw::E, false, false};
    const auto first = watch.Take(world, e, 0);
    EXPECT_EQ(first.energyDrift, 0);
    world.V[1] = 2;  // + A v^2 / 2 = 2
    const auto second = watch.Take(world, e, 1);
    EXPECT_EQ(second.energyDrift, (second.d.energy - first.d.energy) / first.d.energy);

    // Equal and opposite A with psi of E: H0 = -exp(-1/100) + 0; a world
    // without a pair has H0 = 0 and the drift is the change itself.
    World lone = MakeWorld({{1, 2, 1, 0, 0, 0}});
    ConservationWatch loneWatch;
    loneWatch.Take(lone, e, 0);
    lone.V[1] = 3;
    EXPECT_EQ(loneWatch.Take(lone, e, 1).energyDrift, 9);
}

// What breaks conservation, and that it stays broken once broken.
TEST(Energy, ConservedTurnsZeroForGoodAtTheFirstCause) {
    const StepSettings plain{ForceLaw::PE, false, true};
    struct Case {
        const char* name;
        World world;
        StepSettings settings;  // of the passes after the first sample
        const char* why;
    };
    const World two = MakeWorld({{1, 1, 1.5L, 0, 0, 0}, {2, 1, 1.5L, 1, 0, 0}});
    World differentB = two;
    differentB.B[2] = 1.25L;
    World held = two;
    test::Place(held, {43, 1, 1.5L, 0, 3, 0});
    World meeting =
        MakeWorld({{1, 1, 1.5L, 0, 0, 0}, {2, 1, 1.5L, 0.01L, 0, 0}, {5, 2, 1.5L, 4, 0, 0}});
    meeting.AnnihilationOn = 1;
    meeting.AnnihilationDistance = 0.5L;
    const Case cases[] = {
        {"plain", two, plain, ""},
        {"cool", two, {ForceLaw::PE, true, true}, "Cool is on"},
        {"held", held, plain, "slot 43 is held"},
        {"held, Blockade off", held, {ForceLaw::PE, false, false}, ""},
        {"B differ", differentB, plain, "B differ"},
        {"law change", two, {ForceLaw::E, false, true}, "the force law changed at pass 1"},
        {"annihilation", meeting, plain, "an annihilation at pass 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world = c.world;
        ConservationWatch watch;
        // The start is sampled under the default settings, as a run begins.
        const StepSettings start = c.settings.blockade ? plain : c.settings;
        watch.Take(world, start, 0);
        PassSettings pass;
        pass.step = c.settings;
        std::int32_t count = 0;
        RunPass(world, pass, count);
        watch.AfterPass(world, c.settings, count);
        const auto s = watch.Take(world, c.settings, count);
        EXPECT_EQ(watch.Why(), c.why);
        EXPECT_EQ(s.conserved, std::string(c.why).empty());
        // Back to plain settings: a broken run stays broken.
        watch.AfterPass(world, c.settings.blockade ? plain : c.settings, 2);
        EXPECT_EQ(watch.Take(world, c.settings.blockade ? plain : c.settings, 2).conserved,
                  std::string(c.why).empty());
        watch.Reset();
        EXPECT_TRUE(watch.Conserved());
    }
}

TEST(Energy, NanAndInfinityComeOutAsTheyAreWithoutFaults) {
    const Extended80 nan = std::numeric_limits<Extended80>::quiet_NaN();
    const Extended80 inf = std::numeric_limits<Extended80>::infinity();
    const struct {
        const char* name;
        World world;
        Extended80 energy;
    } cases[] = {
        {"fast", MakeWorld({{1, 1, 1, 0, 0, 0, 1e3000L}, {2, 1, 1, 3, 0, 0}}), inf},
        {"nan position", MakeWorld({{1, 1, 1, nan, 0, 0}, {2, 1, 1, 3, 0, 0}}), nan},
        {"infinite and zero A", MakeWorld({{1, inf, 1, 0, 0, 0}, {2, 0, 1, 3, 0, 0}}), nan},
        // Every law's psi tends to 0 as r does, and the arithmetic says so
        // (where the force divides by zero).
        {"one point", MakeWorld({{1, 1, 1, 2, 0, 0}, {2, 1, 1, 2, 0, 0}}), 0},
    };
    for (ForceLaw law : kLaws) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(Name(law)) + " " + c.name);
            std::feclearexcept(FE_ALL_EXCEPT);
            ConservationWatch watch;
            const auto s = watch.Take(c.world, {law, false, false}, 0);
            EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
            if (std::isnan(c.energy)) {
                EXPECT_TRUE(std::isnan(s.d.energy)) << s.d.energy;
                EXPECT_TRUE(std::isnan(s.energyDrift));
            } else {
                EXPECT_EQ(s.d.energy, c.energy);
                EXPECT_EQ(std::isnan(s.energyDrift), std::isinf(c.energy));
            }
        }
    }
}

}  // namespace
}  // namespace korvelan
