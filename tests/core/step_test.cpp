// SPDX-License-Identifier: MIT
// The step, against the literal reference and on worlds checked by hand;
// annihilation; the world's share of a pass; the velocity reset.
#include "core/step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/failure.h"
#include "test_worlds.h"

namespace korvelan {

// Names the settings in test output.
void PrintTo(const StepSettings& s, std::ostream* out) {
    *out << (s.law == ForceLaw::E    ? "E"
             : s.law == ForceLaw::PE ? "PE"
                                     : "PES")
         << (s.cool ? " cool" : "") << (s.blockade ? " blockade" : "");
}

namespace {

using test::Gravon;
using test::MakeWorld;
using test::Place;
using test::RandomWorld;
using test::SameState;

std::string Describe(const StepSettings& s) {
    const char* law = s.law == ForceLaw::E ? "E" : s.law == ForceLaw::PE ? "PE" : "PES";
    return std::string(law) + (s.cool ? " cool" : "") + (s.blockade ? " blockade" : "");
}

class EngineMatchesReference : public ::testing::TestWithParam<StepSettings> {};

// The engine shares work between pairs and between threads, the reference
// recomputes everything for every term; both must leave exactly the same bits,
// step after step, on one thread or several. One world with every A and B
// different, one with three kinds of gravon (pairs of a kind share even the
// values that depend on B).
TEST_P(EngineMatchesReference, StepAfterStep) {
    const StepSettings settings = GetParam();
    const unsigned seed = 1234 + static_cast<unsigned>(settings.law) * 7 + (settings.cool ? 2 : 0) +
                          (settings.blockade ? 1 : 0);
    for (int kinds : {0, 3}) {
        const World start = RandomWorld(seed, kinds);
        std::vector<World> expected;
        World reference = start;
        for (int n = 1; n <= test::kReferenceSteps; ++n) {
            ReferenceStep(reference, settings);
            expected.push_back(reference);
        }
        for (int threads : test::kThreadCounts) {
            test::EngineThreads engineThreads(threads);
            World engine = start;
            for (int n = 1; n <= test::kReferenceSteps; ++n) {
                Step(engine, settings);
                ASSERT_TRUE(SameState(expected[n - 1], engine))
                    << Describe(settings) << ", " << kinds << " kinds, " << threads
                    << " threads, step " << n;
            }
        }
        EXPECT_FALSE(SameState(start, reference));  // the world did move
    }
}

std::vector<StepSettings> AllSettings() {
    std::vector<StepSettings> all;
    for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
        for (bool cool : {false, true}) {
            for (bool blockade : {false, true}) all.push_back({law, cool, blockade});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(AllLawsAndSwitches, EngineMatchesReference,
                         ::testing::ValuesIn(AllSettings()),
                         [](const ::testing::TestParamInfo<StepSettings>& info) {
                             std::string name = Describe(info.param);
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

// Worlds where the sharing has little to share: one, two or three movers. And
// worlds with a value that is not a number, read from a file: it raises no
// fault, so the step carries it on, and its sign bit must still be the one the
// literal terms give (a pair's shared direction is negated for one of the two).
TEST(EngineMatchesReferenceOnSmallWorlds, ForEveryLaw) {
    const Extended80 minusNaN = -std::numeric_limits<Extended80>::quiet_NaN();
    const World worlds[] = {
        MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L, 0.1L, 0.2L, 0.3L}}),
        MakeWorld({{3, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {48, 2.0L, 0.7L, 0.5L, 0.1L, -0.2L}}),
        MakeWorld({{2, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L},
                   {41, 2.0L, 0.7L, 0.5L, 0.1L, -0.2L, 1.0L, 1.0L, 1.0L},
                   {47, 0.5L, 1.5L, -0.5L, 0.3L, 0.2L}}),
        MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L},
                   {2, 1.2L, 0.9L, minusNaN, 0.5L, 0.0L},
                   {3, 0.8L, 1.1L, 1.5L, -0.5L, 0.25L}}),
        // Gravon 1's position turns into a NaN before 41 moves along x.
        MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L, minusNaN},
                   {41, 2.0L, 0.7L, 0.5L, 0.1L, -0.2L, 1.0L}}),
    };
    for (int threads : test::kThreadCounts) {
        test::EngineThreads engineThreads(threads);
        for (const World& start : worlds) {
            for (const StepSettings& settings : AllSettings()) {
                World reference = start, engine = start;
                for (int n = 0; n < 5; ++n) {
                    ReferenceStep(reference, settings);
                    Step(engine, settings);
                }
                EXPECT_TRUE(SameState(reference, engine))
                    << Describe(settings) << ", " << threads << " threads";
            }
        }
    }
}

// The engine keeps what it works out from presence and B between steps; the
// user's edits and annihilation change both while a run goes on. Each edit is
// made to both worlds between steps, and they must still agree. Gravons 10 and
// 11 start with the same B, so their pair shares its values; moving one B away,
// even by a unit in the last place, must end that sharing.
TEST(EngineMatchesReference, WhenPresenceAndParametersChangeBetweenSteps) {
    using Edit = void (*)(World&);
    const struct {
        const char* name;
        Edit edit;
    } edits[] = {
        {"nothing", [](World&) {}},
        {"7 leaves", [](World& w) { w.Present[7] = 0; }},
        {"7 returns", [](World& w) { w.Present[7] = 1; }},
        {"B of 10 a quarter up", [](World& w) { w.B[10] = 1.25L * w.B[11]; }},
        {"B of 10 := B of 11", [](World& w) { w.B[10] = w.B[11]; }},
        {"B of 10 one ulp off", [](World& w) { w.B[10] = std::nextafter(w.B[11], 5.0L); }},
        {"42 and 46 leave", [](World& w) { w.Present[42] = w.Present[46] = 0; }},
        {"all return",
         [](World& w) {
             for (GravonIndex k = 1; k <= GravonCount; ++k) w.Present[k] = 1;
         }},
    };
    for (int threads : test::kThreadCounts) {
        test::EngineThreads engineThreads(threads);
        for (const StepSettings& settings : AllSettings()) {
            World reference = RandomWorld(77, 3);
            reference.Present[7] = reference.Present[10] = reference.Present[11] = 1;
            reference.B[10] = reference.B[11];
            World engine = reference;
            for (const auto& e : edits) {
                e.edit(reference);
                e.edit(engine);
                for (int n = 1; n <= 3; ++n) {
                    ReferenceStep(reference, settings);
                    Step(engine, settings);
                    ASSERT_TRUE(SameState(reference, engine))
                        << Describe(settings) << ", " << threads << " threads, after " << e.name
                        << ", step " << n;
                }
            }
        }
    }
}

TEST(CoolingFactor, Is0_99OrExactlyOne) {
    EXPECT_EQ(CoolingFactor(true), constants::kCool);
    EXPECT_EQ(CoolingFactor(false), 1.0L);
}

// One gravon feels no force: its velocity shrinks by 0.99 and it moves by the
// shrunken velocity times Dt.
TEST(Step, CoolAloneShrinksTheVelocity) {
    World world = MakeWorld({{5, 1.0L, 1.0L, 1.0L, 2.0L, 3.0L, 0.5L, -0.25L, 2.0L}}, 0.1L);
    Extended80 v = 0.5L, x = 1.0L, w = 2.0L, z = 3.0L;
    for (int n = 0; n < 3; ++n) {
        Step(world, {ForceLaw::PE, true, false});
        v = constants::kCool * v + 0.0L;
        x = x + v * 0.1L;
        w = constants::kCool * w + 0.0L;
        z = z + w * 0.1L;
        EXPECT_EQ(world.V[5], v);
        EXPECT_EQ(world.X[5], x);
        EXPECT_EQ(world.W[5], w);
        EXPECT_EQ(world.Z[5], z);
        EXPECT_EQ(world.NextV[5], v);
        EXPECT_EQ(world.ShownX[5], x);
    }
    EXPECT_LT(world.V[5], 0.5L);
}

TEST(Step, ZeroDtMovesNothingButCoolStillBrakes) {
    for (bool cool : {false, true}) {
        World world = MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L, 1.0L, 0.0L, 0.0L},
                                 {2, 1.0L, 1.0L, 1.0L, 0.5L, 0.0L, 0.0L, 1.0L, 0.0L}},
                                0.0L);
        Step(world, {ForceLaw::E, cool, false});
        EXPECT_EQ(world.X[1], 0.0L);
        EXPECT_EQ(world.X[2], 1.0L);
        EXPECT_EQ(world.Y[2], 0.5L);
        EXPECT_EQ(world.V[1], cool ? constants::kCool : 1.0L);
        EXPECT_EQ(world.U[2], cool ? constants::kCool : 1.0L);
    }
}

// The hand-checked pair at distance 1 under E: both move towards each other by
// exp(-1) Dt^2 in the first step.
TEST(Step, HandCheckedPair) {
    World world =
        MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {2, 1.0L, 1.0L, 1.0L, 0.0L, 0.0L}}, 0.5L);
    Step(world, {ForceLaw::E, false, false});
    const Extended80 v = 1.0L * 0.0L + test::LibExp(-1.0L) * 0.5L;
    EXPECT_EQ(world.V[1], v);
    EXPECT_EQ(world.X[1], v * 0.5L);
    EXPECT_EQ(world.V[2], -v);
    EXPECT_EQ(world.X[2], 1.0L + -v * 0.5L);
    EXPECT_EQ(world.Y[1], 0.0L);
}

TEST(Step, BlockadeHoldsTheLastEightSlots) {
    World world = RandomWorld(99);
    const World start = world;
    for (int n = 0; n < 20; ++n) Step(world, {ForceLaw::PE, false, true});
    for (GravonIndex k = 41; k <= 48; ++k) {
        if (!world.Present[k]) continue;
        EXPECT_EQ(world.Y[k], start.Y[k]) << k;
        EXPECT_EQ(world.Z[k], start.Z[k]) << k;
        EXPECT_EQ(world.U[k], start.U[k]) << k;
        EXPECT_EQ(world.W[k], start.W[k]) << k;
        EXPECT_EQ(world.NextY[k], start.Y[k]) << k;
        EXPECT_EQ(world.NextW[k], start.W[k]) << k;
        if (k <= 44) {
            EXPECT_NE(world.X[k], start.X[k]) << k;
            EXPECT_NE(world.V[k], start.V[k]) << k;
            EXPECT_EQ(world.ShownX[k], world.X[k]) << k;
        } else {
            EXPECT_EQ(world.X[k], start.X[k]) << k;
            EXPECT_EQ(world.V[k], start.V[k]) << k;  // kept, not cleared
            EXPECT_EQ(world.NextX[k], start.X[k]) << k;
        }
    }
    // Held gravons still act: without 45 gravon 1 would go elsewhere.
    World withHeld =
        MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {45, 1.0L, 1.0L, 1.0L, 1.0L, 0.0L}});
    Step(withHeld, {ForceLaw::PE, false, true});
    EXPECT_NE(withHeld.X[1], 0.0L);
    EXPECT_NE(withHeld.Y[1], 0.0L);
}

// Gravon 41 feels gravon 1 where gravon 1 has just moved to when Blockade is
// on, and where it was when Blockade is off.
TEST(Step, BlockadeMovers41To44FeelTheNewPositions) {
    const World start = MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L, 3.0L, 1.0L, 0.0L},
                                   {41, 1.0L, 1.0L, 1.0L, 0.5L, 0.0L, 0.0L, 0.2L, 0.1L}},
                                  0.25L);
    const ForceLaw law = ForceLaw::E;

    // Gravon 1 by hand, then the force on 41 from the moved world.
    World moved = start;
    for (Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
        const Extended80 a = Force(start, law, 1, axis) * start.Dt;
        Extended80& v = axis == Axis::X   ? moved.NextV[1]
                        : axis == Axis::Y ? moved.NextU[1]
                                          : moved.NextW[1];
        Extended80& x = axis == Axis::X   ? moved.NextX[1]
                        : axis == Axis::Y ? moved.NextY[1]
                                          : moved.NextZ[1];
        v = 1.0L * v + a;
        x = x + v * start.Dt;
    }
    moved.X[1] = moved.NextX[1];
    moved.Y[1] = moved.NextY[1];
    moved.Z[1] = moved.NextZ[1];
    const Extended80 vNew = 1.0L * start.V[41] + ForceX(moved, law, 41) * start.Dt;
    const Extended80 vOld = 1.0L * start.V[41] + ForceX(start, law, 41) * start.Dt;
    ASSERT_NE(vNew, vOld);

    World blockade = start;
    Step(blockade, {law, false, true});
    EXPECT_EQ(blockade.X[1], moved.X[1]);
    EXPECT_EQ(blockade.V[41], vNew);
    EXPECT_EQ(blockade.X[41], 1.0L + vNew * start.Dt);
    EXPECT_EQ(blockade.Y[41], 0.5L);
    EXPECT_EQ(blockade.U[41], 0.2L);
    EXPECT_EQ(blockade.W[41], 0.1L);

    World free = start;
    Step(free, {law, false, false});
    EXPECT_EQ(free.V[41], vOld);
    EXPECT_NE(free.Y[41], 0.5L);
}

// --- Annihilation ----------------------------------------------------------

World PairWorld(std::initializer_list<Gravon> gravons, Extended80 distance) {
    World world = MakeWorld(gravons);
    world.AnnihilationOn = 1;
    world.AnnihilationDistance = distance;
    return world;
}

TEST(Annihilate, RemovesOddEvenPairsWithEqualParametersThatAreClose) {
    struct Case {
        const char* what;
        World world;
        bool present[5];  // slots 1..4
    };
    const Case cases[] = {
        {"1 and 2 close",
         PairWorld({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 0.1L, -0.1L, 0.05L}}, 0.2L),
         {false, false, false, false}},
        {"1 and 3 never",
         PairWorld({{1, 1, 1, 0, 0, 0}, {3, 1, 1, 0, 0, 0}}, 0.2L),
         {true, false, true, false}},
        {"2 and 4 never",
         PairWorld({{2, 1, 1, 0, 0, 0}, {4, 1, 1, 0, 0, 0}}, 0.2L),
         {false, true, false, true}},
        {"1, 2, 4: 4 stays",
         PairWorld({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 0.1L, 0, 0}, {4, 1, 1, 0, 0.1L, 0}}, 0.2L),
         {false, false, false, true}},
        {"distance not below on one axis",
         PairWorld({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 0.1L, 0.1L, 0.2L}}, 0.2L),
         {true, true, false, false}},
        {"different A",
         PairWorld({{1, 1, 1, 0, 0, 0}, {2, 1.0000001L, 1, 0, 0, 0}}, 0.2L),
         {true, true, false, false}},
        {"different B",
         PairWorld({{1, 1, 1, 0, 0, 0}, {2, 1, 0.9999999L, 0, 0, 0}}, 0.2L),
         {true, true, false, false}},
        {"distance 0",
         PairWorld({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 0, 0, 0}}, 0.0L),
         {true, true, false, false}},
        {"negative distance",
         PairWorld({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 0, 0, 0}}, -1.0L),
         {true, true, false, false}},
    };
    for (const Case& c : cases) {
        World world = c.world;
        Annihilate(world);
        for (GravonIndex k = 1; k <= 4; ++k) {
            EXPECT_EQ(world.Present[k] != 0, c.present[k - 1]) << c.what << ", slot " << k;
        }
    }
}

TEST(Annihilate, NothingWhenSwitchedOffAndValuesStay) {
    World world = PairWorld({{1, 1, 1, 0, 0, 0, 0.5L}, {2, 1, 1, 0, 0, 0}}, 0.2L);
    world.AnnihilationOn = 0;
    Annihilate(world);
    EXPECT_TRUE(world.Present[1] && world.Present[2]);
    world.AnnihilationOn = 7;  // any nonzero byte is on
    Annihilate(world);
    EXPECT_FALSE(world.Present[1] || world.Present[2]);
    EXPECT_EQ(world.V[1], 0.5L);
    EXPECT_EQ(world.A[2], 1.0L);
}

// Slot 2 could pair with 3 or with 5: it takes 3, the lowest, and 5 is left
// with no partner since 2 and 3 are gone.
TEST(Annihilate, EachGravonOncePerPassWithTheLowestPartner) {
    World world = PairWorld({{2, 1, 1, 0, 0, 0}, {3, 1, 1, 0, 0, 0}, {5, 1, 1, 0, 0, 0}}, 0.5L);
    Annihilate(world);
    EXPECT_FALSE(world.Present[2] || world.Present[3]);
    EXPECT_TRUE(world.Present[5]);
}

// --- The pass --------------------------------------------------------------

TEST(RunPass, CountsStepsUpdatesTheCentreAndAnnihilates) {
    World world = MakeWorld({{1, 1, 1, 0, 0, 0}, {2, 1, 1, 0.5L, 0, 0}, {3, 3, 1, 0, 2, 0}}, 0.01L);
    world.AnnihilationOn = 1;
    world.AnnihilationDistance = 0.6L;
    world.StepCount = 41;
    std::int32_t count = 41;
    World stepped = world;
    Step(stepped, {ForceLaw::PE, false, true});
    RunPass(world, {{ForceLaw::PE, false, true}, false}, count);
    EXPECT_EQ(count, 42);
    EXPECT_EQ(world.StepCount, 42);
    EXPECT_EQ(world.X[1], stepped.X[1]);
    EXPECT_FALSE(world.Present[1] || world.Present[2]);
    EXPECT_TRUE(world.Present[3]);
    // Centre from positions after the step, before annihilation: A = 1 and 3.
    EXPECT_EQ(world.CmVector[1], (stepped.Y[1] * 1 + stepped.Y[3] * 3) / (1.0L + 3.0L));
    EXPECT_NE(world.CmVectorLength, 0.0L);
    EXPECT_EQ(world.CmSpeed, 0.0L);
}

TEST(RunPass, TheCountWrapsAround) {
    World world = MakeWorld({{1, 1, 1, 0, 0, 0}});
    std::int32_t count = 2147483647;
    RunPass(world, {}, count);
    EXPECT_EQ(count, -2147483647 - 1);
    EXPECT_EQ(world.StepCount, count);
}

TEST(ClearVelocities, ZeroesEverySlotPresentOrNot) {
    World world = RandomWorld(5);
    world.Present[10] = 0;
    const World before = world;
    ClearVelocities(world);
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        EXPECT_EQ(world.V[k], 0.0L);
        EXPECT_EQ(world.U[k], 0.0L);
        EXPECT_EQ(world.W[k], 0.0L);
        EXPECT_EQ(world.NextV[k], 0.0L);
        EXPECT_EQ(world.NextU[k], 0.0L);
        EXPECT_EQ(world.NextW[k], 0.0L);
        EXPECT_EQ(world.X[k], before.X[k]);
        EXPECT_EQ(world.A[k], before.A[k]);
        EXPECT_EQ(world.Present[k], before.Present[k]);
    }
    EXPECT_NE(before.V[10], 0.0L);
}

}  // namespace
}  // namespace korvelan
