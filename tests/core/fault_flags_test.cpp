// SPDX-License-Identifier: MIT
// Arithmetic faults of the step and of the pass: the message, and the world as
// the literal evaluation leaves it at its first faulting term.
#include "core/fault_flags.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "core/failure.h"
#include "core/force_law.h"
#include "core/step.h"
#include "test_worlds.h"

namespace korvelan {
namespace {

using test::Gravon;
using test::MakeWorld;
using test::Place;
using test::SameState;

std::string RaisedMessage() {
    try {
        ThrowIfFaulted();
    } catch (const ArithmeticFault& fault) {
        return fault.what();
    }
    return "";
}

// The step written out once more, independently of the code under test: each
// force component and each update is evaluated with the flags cleared before
// and tested after, and the step stops at the first fault with the world as it
// stands. Returns the fault's message, or "" when the step completes.
std::string LiteralStepUntilFault(World& world, const StepSettings& settings) {
    const Extended80 cooling = settings.cool ? constants::kCool : 1.0L;
    auto phase = [&](GravonIndex first, GravonIndex last, int axes) -> std::string {
        for (GravonIndex i = first; i <= last; ++i) {
            if (!world.Present[i]) continue;
            for (int a = 0; a < axes; ++a) {
                const Axis axis = static_cast<Axis>(a);
                Extended80& nextV = a == 0   ? world.NextV[i]
                                    : a == 1 ? world.NextU[i]
                                             : world.NextW[i];
                Extended80& nextX = a == 0   ? world.NextX[i]
                                    : a == 1 ? world.NextY[i]
                                             : world.NextZ[i];
                ClearFaults();
                const Extended80 force = Force(world, settings.law, i, axis);
                Settle(force);
                const Extended80 acceleration = force * world.Dt;
                Settle(acceleration);
                const Extended80 v = cooling * nextV + acceleration;
                Settle(v);
                if (FaultRaised()) return RaisedMessage();
                nextV = v;
                const Extended80 x = nextX + nextV * world.Dt;
                Settle(x);
                if (FaultRaised()) return RaisedMessage();
                nextX = x;
            }
        }
        return "";
    };
    auto copy = [&](GravonIndex first, GravonIndex last, bool xOnly) {
        for (GravonIndex i = first; i <= last; ++i) {
            if (!world.Present[i]) continue;
            world.X[i] = world.ShownX[i] = world.NextX[i];
            world.V[i] = world.NextV[i];
            if (xOnly) continue;
            world.Y[i] = world.ShownY[i] = world.NextY[i];
            world.Z[i] = world.ShownZ[i] = world.NextZ[i];
            world.U[i] = world.NextU[i];
            world.W[i] = world.NextW[i];
        }
    };
    if (!settings.blockade) {
        const std::string message = phase(1, 48, 3);
        if (message.empty()) copy(1, 48, false);
        return message;
    }
    std::string message = phase(1, 40, 3);
    if (!message.empty()) return message;
    copy(1, 40, false);
    message = phase(41, 44, 1);
    if (message.empty()) copy(41, 44, true);
    return message;
}

// Four ordinary gravons around the origin, so that a fault further on finds
// some Next entries already advanced.
World Surroundings(Extended80 dt = 0.01L) {
    return MakeWorld({{1, 1.0L, 1.0L, -2.0L, 0.5L, 0.1L, 0.1L},
                      {2, 2.0L, 0.8L, 2.0L, -0.5L, 0.3L, 0.0L, 0.2L},
                      {3, 0.5L, 1.2L, 0.3L, 2.5L, -0.4L},
                      {4, 1.5L, 1.5L, -0.6L, -2.2L, 1.0L, 0.0L, 0.0L, -0.3L}},
                     dt);
}

World With(World world, std::initializer_list<Gravon> gravons) {
    for (const Gravon& g : gravons) Place(world, g);
    return world;
}

struct FaultCase {
    const char* what;
    World world;
    ForceLaw law;
    bool blockade;
    const char* message;
};

std::vector<FaultCase> FaultCases() {
    const char* zero = kDivisionByZeroText;
    const char* invalid = kInvalidOperationText;
    const char* overflow = kOverflowText;
    // Gravons 5 and 9 at the same place: the step faults when it comes to 5.
    const World together = With(
        Surroundings(), {{5, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L}, {9, 1.0L, 0.9L, 1.0L, 1.0L, 1.0L}});
    // Gravon 1 with B = 0 or B < 0 is a source for everyone but itself.
    const World bZero = With(Surroundings(), {{1, 1.0L, 0.0L, -2.0L, 0.5L, 0.1L}});
    const World bNegative = With(Surroundings(), {{1, 1.0L, -0.5L, -2.0L, 0.5L, 0.1L}});
    // exp(-B/r) = exp(1e5) on gravon 6 only; everyone else is far from 5.
    const World eOverflow = With(Surroundings(), {{5, 1.0L, -100.0L, 10.0L, 10.0L, 10.0L},
                                                  {6, 1.0L, 1.0L, 10.001L, 10.0L, 10.0L}});
    // r^(B/r) = e^(B/e) for a gravon at distance e from a source with a huge B.
    const Extended80 e = std::exp(1.0L);
    const World peOverflow = With(Surroundings(), {{5, 1.0L, 1e5L, 100.0L, 100.0L, 100.0L},
                                                   {6, 1.0L, 1.0L, 100.0L + e, 100.0L, 100.0L}});
    // A time step so large that NextV * Dt overflows after NextV was written.
    World hugeDt = Surroundings(1e4931L);
    // 41 on top of 45: with Blockade on, found only once 1..40 have moved.
    const World heldTogether = With(
        Surroundings(), {{41, 1.0L, 1.0L, 5.0L, 5.0L, 5.0L}, {45, 1.0L, 1.0L, 5.0L, 5.0L, 5.0L}});
    return {
        {"r = 0, E", together, ForceLaw::E, false, zero},
        {"r = 0, PE", together, ForceLaw::PE, false, zero},
        {"r = 0, PES", together, ForceLaw::PES, false, zero},
        {"r = 0, PE, Blockade", together, ForceLaw::PE, true, zero},
        {"PES, B = 0", bZero, ForceLaw::PES, false, zero},
        {"PES, B < 0", bNegative, ForceLaw::PES, false, invalid},
        {"PES, B < 0, Blockade", bNegative, ForceLaw::PES, true, invalid},
        {"E, exp overflows", eOverflow, ForceLaw::E, false, overflow},
        {"PE, power overflows", peOverflow, ForceLaw::PE, true, overflow},
        {"position overflows", hugeDt, ForceLaw::E, false, overflow},
        {"41 on 45, Blockade", heldTogether, ForceLaw::E, true, zero},
        {"41 on 45, no Blockade", heldTogether, ForceLaw::PES, false, zero},
    };
}

// On worker threads the flags are the workers' own: a fault found there must
// end the step exactly as on the calling thread.
TEST(StepFaults, StopAtTheFirstFaultingTermWithTheLiteralState) {
    for (int threads : test::kThreadCounts) {
        test::EngineThreads engineThreads(threads);
        for (const FaultCase& c : FaultCases()) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            const StepSettings settings{c.law, false, c.blockade};
            World expected = c.world;
            ASSERT_EQ(LiteralStepUntilFault(expected, settings), c.message);
            for (auto step : {&Step, &ReferenceStep}) {
                World world = c.world;
                try {
                    step(world, settings);
                    ADD_FAILURE() << "no fault";
                } catch (const ArithmeticFault& fault) {
                    EXPECT_STREQ(fault.what(), c.message);
                }
                EXPECT_TRUE(SameState(world, expected));
            }
        }
    }
}

// The states above must not be trivially equal to the start or to a full step.
TEST(StepFaults, LeaveSomeNextEntriesAdvancedAndCurrentValuesAlone) {
    const FaultCase c = FaultCases()[0];  // 5 on 9
    World world = c.world;
    EXPECT_THROW(Step(world, {c.law, false, false}), ArithmeticFault);
    for (GravonIndex k = 1; k <= 4; ++k) EXPECT_NE(world.NextX[k], c.world.NextX[k]) << k;
    for (GravonIndex k = 5; k <= 9; ++k) EXPECT_EQ(world.NextX[k], c.world.NextX[k]) << k;
    for (GravonIndex k = 1; k <= 9; ++k) {
        EXPECT_EQ(world.X[k], c.world.X[k]) << k;
        EXPECT_EQ(world.V[k], c.world.V[k]) << k;
    }

    // The overflowing position: NextV of gravon 1 written, NextX not.
    World huge = Surroundings(1e4931L);
    EXPECT_THROW(Step(huge, {ForceLaw::E, false, false}), ArithmeticFault);
    EXPECT_NE(huge.NextV[1], huge.V[1]);
    EXPECT_EQ(huge.NextX[1], huge.X[1]);

    // A fault among 41..44 comes after 1..40 have been copied.
    World held = FaultCases()[10].world;
    EXPECT_THROW(Step(held, {ForceLaw::E, false, true}), ArithmeticFault);
    EXPECT_NE(held.X[1], FaultCases()[10].world.X[1]);
    EXPECT_EQ(held.NextX[41], 5.0L);
}

TEST(StepFaults, HeldGravonsOnTopOfEachOtherNeverMeet) {
    World world = With(Surroundings(),
                       {{45, 1.0L, 1.0L, 5.0L, 5.0L, 5.0L}, {46, 1.0L, 1.0L, 5.0L, 5.0L, 5.0L}});
    World reference = world;
    EXPECT_NO_THROW(Step(world, {ForceLaw::PES, false, true}));
    EXPECT_NO_THROW(ReferenceStep(reference, {ForceLaw::PES, false, true}));
    EXPECT_TRUE(SameState(world, reference));
    EXPECT_THROW(Step(world, {ForceLaw::PES, false, false}), ArithmeticFault);
}

TEST(StepFaults, OnlyEvaluatedSourcesFault) {
    // PES with B = 0 on a lone gravon, or on the only mover itself: no source.
    World alone = MakeWorld({{1, 1.0L, 0.0L, 0.0L, 0.0L, 0.0L}});
    EXPECT_NO_THROW(Step(alone, {ForceLaw::PES, false, false}));
    World heldSource =
        MakeWorld({{2, 1.0L, 0.0L, 0.0L, 0.0L, 0.0L}, {45, 1.0L, 1.0L, 1.0L, 0.0L, 0.0L}});
    EXPECT_NO_THROW(Step(heldSource, {ForceLaw::PES, false, true}));
    EXPECT_THROW(Step(heldSource, {ForceLaw::PES, false, false}), ArithmeticFault);
    // Under E and PE a source with B = 0 contributes nothing, without a fault.
    World world = With(Surroundings(), {{5, 1.0L, 0.0L, 4.0L, 4.0L, 4.0L}});
    EXPECT_NO_THROW(Step(world, {ForceLaw::E, false, false}));
    EXPECT_NO_THROW(Step(world, {ForceLaw::PE, false, false}));
}

// Flags left up by earlier work are not the step's faults, and a fault of one
// step does not stick to the next.
TEST(StepFaults, StaleFlagsAreNotFaults) {
    for (int threads : test::kThreadCounts) {
        test::EngineThreads engineThreads(threads);
        World world = Surroundings();
        std::feraiseexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
        EXPECT_NO_THROW(Step(world, {ForceLaw::PE, false, false})) << threads << " threads";
        World bad = FaultCases()[0].world;
        EXPECT_THROW(Step(bad, {ForceLaw::E, false, false}), ArithmeticFault);
        EXPECT_NO_THROW(Step(world, {ForceLaw::PE, false, false})) << threads << " threads";
    }
}

// --- The pass --------------------------------------------------------------

TEST(PassFaults, AFaultingStepEndsThePassBeforeItsCount) {
    World world = With(FaultCases()[0].world,
                       {{6, 1.0L, 1.0L, 7.0L, 7.0L, 7.0L}, {7, 1.0L, 1.0L, 7.1L, 7.0L, 7.0L}});
    world.AnnihilationOn = 1;
    world.AnnihilationDistance = 1.0L;
    world.StepCount = 10;
    std::int32_t count = 10;
    EXPECT_THROW(RunPass(world, {{ForceLaw::E, false, false}, false}, count), ArithmeticFault);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(world.StepCount, 10);
    EXPECT_TRUE(world.Present[6] && world.Present[7]);  // no annihilation
    EXPECT_EQ(world.CmVectorLength, 0.0L);              // no live update
}

// The live centre of mass divides by A1 + A3 + A5 + A7: a zero sum faults after
// the step, before annihilation and the count. 0/0 is an invalid operation.
TEST(PassFaults, AZeroSumOfWeightsEndsThePassAfterTheStep) {
    struct Case {
        Extended80 a1, a3;
        const char* message;
    };
    for (const Case& c :
         {Case{1.0L, -1.0L, kDivisionByZeroText}, Case{0.0L, 0.0L, kInvalidOperationText}}) {
        World world = MakeWorld({{1, c.a1, 1.0L, 1.0L, 2.0L, 3.0L},
                                 {3, c.a3, 1.0L, -1.0L, 0.5L, 0.0L},
                                 {8, 1.0L, 1.0L, 5.0L, 5.0L, 5.0L},
                                 {9, 1.0L, 1.0L, 5.1L, 5.0L, 5.0L}});
        world.AnnihilationOn = 1;
        world.AnnihilationDistance = 1.0L;
        world.CmVector[0] = 9.0L;
        World stepped = world;
        Step(stepped, {});
        std::int32_t count = 3;
        try {
            RunPass(world, {}, count);
            ADD_FAILURE() << "no fault";
        } catch (const ArithmeticFault& fault) {
            EXPECT_STREQ(fault.what(), c.message);
        }
        EXPECT_TRUE(SameState(world, stepped));  // stepped, and 8 and 9 still there
        EXPECT_EQ(count, 3);
        EXPECT_EQ(world.StepCount, 0);
        EXPECT_EQ(world.CmVector[0], 9.0L);
    }
}

}  // namespace
}  // namespace korvelan
