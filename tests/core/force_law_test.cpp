// SPDX-License-Identifier: MIT
// The constants' bits and the force laws on worlds small enough to check by hand.
#include "core/force_law.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "test_worlds.h"

namespace korvelan {
namespace {

using test::Gravon;
using test::LibExp;
using test::LibLog;
using test::MakeWorld;

// Little-endian: 8 bytes of significand (integer bit included), then the sign
// and 15-bit exponent.
struct ConstantCase {
    const char* name;
    const Extended80* value;
    std::uint16_t signAndExponent;
    std::uint64_t significand;
};

TEST(Constants, HaveExactlyTheirBits) {
    const ConstantCase cases[] = {
        {"0.1029", &constants::k0_1029, 0x3FFB, 0xD2BD3C36113404EAull},
        {"1.029", &constants::k1_029, 0x3FFF, 0x83B645A1CAC08312ull},
        {"205.8", &constants::k205_8, 0x4006, 0xCDCCCCCCCCCCCCCCull},
        {"-0.637", &constants::kMinus0_637, 0xBFFE, 0xA3126E978D4FDF3Bull},
        {"0.99", &constants::kCool, 0x3FFE, 0xFD70A3D70A3D70A4ull},
    };
    for (const auto& c : cases) {
        unsigned char expected[10];
        for (int n = 0; n < 8; ++n)
            expected[n] = static_cast<unsigned char>(c.significand >> (8 * n));
        expected[8] = static_cast<unsigned char>(c.signAndExponent);
        expected[9] = static_cast<unsigned char>(c.signAndExponent >> 8);
        EXPECT_EQ(std::memcmp(c.value, expected, 10), 0) << c.name;
    }
}

TEST(Constants, TheSecondToLast205_8IsOneBelowTheNearest) {
    EXPECT_EQ(std::nextafter(205.8L, 0.0L), constants::k205_8);
}

TEST(Power, IsExpOfExponentTimesLog) {
    EXPECT_EQ(Power(2.0L, 3.0L), LibExp(3.0L * LibLog(2.0L)));
    EXPECT_EQ(Power(1.0L, -2.0L), 1.0L);
    EXPECT_EQ(Power(0.3L, -1.0L), LibExp(-LibLog(0.3L)));
}

constexpr ForceLaw kLaws[] = {ForceLaw::E, ForceLaw::PE, ForceLaw::PES};

TEST(ForceLaws, ASingleGravonFeelsNothing) {
    for (ForceLaw law : kLaws) {
        // B = 0 would fault under PES as a source; alone it is never one.
        const World world = MakeWorld({{7, 2.0L, 0.0L, 1.0L, 2.0L, 3.0L}});
        EXPECT_EQ(ForceX(world, law, 7), 0.0L);
        EXPECT_EQ(ForceY(world, law, 7), 0.0L);
        EXPECT_EQ(ForceZ(world, law, 7), 0.0L);
    }
}

TEST(ForceLaws, AbsentGravonsAndTheGravonItselfDoNotAct) {
    for (ForceLaw law : kLaws) {
        World world = MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L},
                                 {2, 1.5L, 1.2L, 1.0L, 0.5L, 0.0L},
                                 {3, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L},    // same values as 1
                                 {4, 9.0L, 0.7L, 0.2L, 0.1L, 0.3L}});  // somewhere else
        world.Present[3] = 0;
        world.Present[4] = 0;
        const World alone =
            MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {2, 1.5L, 1.2L, 1.0L, 0.5L, 0.0L}});
        EXPECT_EQ(ForceX(world, law, 1), ForceX(alone, law, 1));
        EXPECT_EQ(ForceY(world, law, 1), ForceY(alone, law, 1));
        EXPECT_NE(ForceX(world, law, 1), 0.0L);
    }
}

// Gravon 2 at distance 1 on the x axis, so r^-2 = 1, ln r = 0 and u = -1 for
// the force on gravon 1.
TEST(ForceLaws, HandCheckedAtDistanceOne) {
    {
        // E, A = B = 1: s = -(((1 * -1) * 1) * 1) * exp(-1) = exp(-1), towards gravon 2.
        const World world =
            MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {2, 1.0L, 1.0L, 1.0L, 0.0L, 0.0L}});
        EXPECT_EQ(ForceX(world, ForceLaw::E, 1), LibExp(-1.0L));
        EXPECT_NEAR(static_cast<double>(ForceX(world, ForceLaw::E, 1)), 0.36787944117144233, 1e-16);
        EXPECT_EQ(ForceX(world, ForceLaw::E, 2), -LibExp(-1.0L));
        EXPECT_EQ(ForceY(world, ForceLaw::E, 1), 0.0L);
        EXPECT_EQ(ForceZ(world, ForceLaw::E, 1), 0.0L);
    }
    {
        // PE, A = 2, B = 3: 1^(3/1) = 1 and 1 - ln 1 = 1, so s = (1 * -1) * 2 * 3 = -6.
        const World world =
            MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {2, 2.0L, 3.0L, 1.0L, 0.0L, 0.0L}});
        EXPECT_EQ(ForceX(world, ForceLaw::PE, 1), -6.0L);
        EXPECT_EQ(ForceY(world, ForceLaw::PE, 1), 0.0L);
    }
}

// A 3-4-5 triangle: r = 5 exactly, u = (-3/5, -4/5, 0) for the force on gravon 1.
TEST(ForceLaws, ComponentsFollowTheDirection) {
    const World world =
        MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {2, 1.0L, 5.0L, 3.0L, 4.0L, 0.0L}});
    // E, B = 5: exp(-5/5) = exp(-1), r^-2 = exp(-2 ln 5).
    const Extended80 r2 = LibExp(-2.0L * LibLog(5.0L));
    EXPECT_EQ(ForceX(world, ForceLaw::E, 1),
              -(((r2 * (-3.0L / 5.0L)) * 1.0L) * 5.0L) * LibExp(-1.0L));
    EXPECT_EQ(ForceY(world, ForceLaw::E, 1),
              -(((r2 * (-4.0L / 5.0L)) * 1.0L) * 5.0L) * LibExp(-1.0L));
    EXPECT_EQ(ForceZ(world, ForceLaw::E, 1), 0.0L);
}

// Up to rounding each law is the derivative of a potential of the source:
// E: -u d/dr A exp(-B/r); PE: +u d/dr A r^(B/r);
// PES: +0.637 A u d/dr rho^((10/rho)(2.5 - rho^20)) with rho = 1.029 r / B.
TEST(ForceLaws, AreTheSlopesOfTheirPotentials) {
    struct Case {
        ForceLaw law;
        Extended80 a, b, r;
    };
    const Case cases[] = {
        {ForceLaw::E, 1.5L, 0.8L, 0.7L},    {ForceLaw::E, 2.0L, 1.9L, 3.1L},
        {ForceLaw::PE, 1.5L, 0.8L, 0.7L},   {ForceLaw::PE, 0.3L, 1.9L, 4.2L},
        {ForceLaw::PES, 1.5L, 1.0L, 0.95L}, {ForceLaw::PES, 2.0L, 1.3L, 1.4L},
    };
    for (const Case& c : cases) {
        auto potential = [&](Extended80 r) -> Extended80 {
            switch (c.law) {
                case ForceLaw::E:
                    return -c.a * std::exp(-c.b / r);
                case ForceLaw::PE:
                    return c.a * std::pow(r, c.b / r);
                case ForceLaw::PES:
                    break;
            }
            const Extended80 rho = 1.029L * r / c.b;
            return 0.637L * c.a * std::pow(rho, (10.0L / rho) * (2.5L - std::pow(rho, 20.0L)));
        };
        const Extended80 h = 1e-6L;
        const Extended80 slope = (potential(c.r + h) - potential(c.r - h)) / (2 * h);
        // Source at distance r along -x: u = +1 for the force on gravon 1.
        const World world =
            MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {2, c.a, c.b, -c.r, 0.0L, 0.0L}});
        const Extended80 force = ForceX(world, c.law, 1);
        EXPECT_NEAR(static_cast<double>(force / slope), 1.0, 1e-8)
            << "law " << static_cast<int>(c.law) << " r " << static_cast<double>(c.r);
    }
}

TEST(ForceLaws, EWithDifferentParametersIsNotReciprocal) {
    const World world = MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L},
                                   {2, 2.0L, 1.0L, 1.5L, 0.0L, 0.0L},      // differs in A
                                   {3, 1.0L, 1.7L, 0.0L, -40.0L, 0.0L}});  // far, differs in B
    World pair12 = world, pair13 = world;
    pair12.Present[3] = 0;
    pair13.Present[2] = 0;
    EXPECT_NE(std::fabs(ForceX(pair12, ForceLaw::E, 1)), std::fabs(ForceX(pair12, ForceLaw::E, 2)));
    EXPECT_NE(std::fabs(ForceY(pair13, ForceLaw::E, 1)), std::fabs(ForceY(pair13, ForceLaw::E, 3)));
    // Equal parameters: equal and opposite, to the bit.
    World twins =
        MakeWorld({{1, 1.2L, 0.9L, 0.1L, 0.2L, 0.3L}, {2, 1.2L, 0.9L, 1.4L, -0.6L, 2.0L}});
    for (ForceLaw law : kLaws) {
        EXPECT_EQ(ForceX(twins, law, 1), -ForceX(twins, law, 2));
        EXPECT_EQ(ForceZ(twins, law, 1), -ForceZ(twins, law, 2));
    }
}

TEST(ForceLaws, ESourceWithoutAOrBContributesNothing) {
    for (const Gravon& source :
         {Gravon{2, 0.0L, 1.0L, 1.0L, 1.0L, 1.0L}, Gravon{2, 1.0L, 0.0L, 1.0L, 1.0L, 1.0L}}) {
        const World world = MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, source});
        EXPECT_EQ(ForceX(world, ForceLaw::E, 1), 0.0L);
        EXPECT_EQ(ForceX(world, ForceLaw::PE, 1), 0.0L);
    }
}

// 1 - ln r changes sign at r = e: the PE force turns from repulsion to attraction.
TEST(ForceLaws, PEChangesSignAtE) {
    auto forceAt = [](Extended80 r) {
        const World world =
            MakeWorld({{1, 1.0L, 1.0L, 0.0L, 0.0L, 0.0L}, {2, 1.0L, 1.0L, r, 0.0L, 0.0L}});
        return ForceX(world, ForceLaw::PE, 1);
    };
    const Extended80 e = LibExp(1.0L);
    EXPECT_LT(forceAt(2.6L), 0.0L);  // pushed away from gravon 2
    EXPECT_GT(forceAt(2.8L), 0.0L);  // pulled towards it
    EXPECT_LT(std::fabs(forceAt(e)), 1e-17L);
    EXPECT_GT(std::fabs(forceAt(2.6L)), 1e-3L);
}

}  // namespace
}  // namespace korvelan
