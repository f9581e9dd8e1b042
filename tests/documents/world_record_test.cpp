// SPDX-License-Identifier: MIT
// The world record: layout and bit-exact packing.
#include "documents/world_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace korvelan {
namespace {

// Overwrites bytes from the offset on and leaves the others alone. Nothing checks the range, so
// offset plus length must stay within the record.
void Put(WorldRecord& record, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

TEST(WorldRecordTest, PacksTheWorkedExampleAndLeavesTheGap) {
    World world;
    world.Dt = 0.01L;
    world.A[1] = 5;
    world.B[1] = 1.5L;
    world.Present[1] = 1;

    WorldRecord record;
    // The filler shows which bytes packing leaves alone: just 21 to 23 may still hold 0xEE
    // afterwards.
    record.fill(0xEE);
    PackWorld(world, record);

    // Everything not put in below must be packed as zero, the empty slots included. Numbers are
    // ten bytes, little-endian: an eight-byte significand, then sign and exponent. For 5, which is
    // 1.25 * 2^2, the significand ends in 0xA0 and the exponent is 16383 + 2 = 0x4001.
    WorldRecord expected{};
    Put(expected, 10, {0x0A, 0xD7, 0xA3, 0x70, 0x3D, 0x0A, 0xD7, 0xA3, 0xF8, 0x3F});
    Put(expected, 21, {0xEE, 0xEE, 0xEE});
    Put(expected, 24, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x01, 0x40});
    Put(expected, 504, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xFF, 0x3F});
    Put(expected, 3864, {0x01});
    EXPECT_EQ(record, expected);
}

// Each array at its offset, slot k at + 10 (k - 1).
TEST(WorldRecordTest, PlacesEveryFieldOfEverySlot) {
    World world;
    world.AnnihilationDistance = 1;
    world.AnnihilationOn = 7;
    // The order here is the order of the arrays in the record, and the offsets checked below
    // depend on it.
    Extended80* arrays[8] = {world.A, world.B, world.X, world.Y,
                             world.Z, world.V, world.U, world.W};
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        // The largest flag is 148 for slot 48, which still fits in a byte. The numbers differ as
        // well, from 1001 for A of slot 1 to 8048 for W of slot 48, so a swapped array or slot
        // shows.
        world.Present[k] = static_cast<std::uint8_t>(100 + k);
        for (int a = 0; a < 8; ++a) arrays[a][k] = 1000 * (a + 1) + k;
    }
    WorldRecord record{};
    PackWorld(world, record);

    Extended80 value;
    std::memcpy(&value, &record[0], 10);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(record[20], 7);
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        EXPECT_EQ(record[3864 + k - 1], 100 + k);
        for (int a = 0; a < 8; ++a) {
            // W of slot 48 starts at 24 + 3360 + 470 = 3854 and ends just before the presence
            // flags at 3864.
            std::memcpy(&value, &record[24 + 480 * a + 10 * (k - 1)], 10);
            EXPECT_EQ(value, 1000 * (a + 1) + k) << "array " << a << " slot " << k;
        }
    }
}

// Any bytes at all, special patterns included, come back unchanged.
TEST(WorldRecordTest, UnpackThenPackKeepsEveryBit) {
    WorldRecord original;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (auto& byte : original) byte = static_cast<std::uint8_t>(random());

    struct Pattern {
        std::uint64_t significand;
        std::uint16_t signAndExponent;
    };
    const Pattern patterns[] = {
        {0x8000000000001234, 0x7FFF},  // signalling NaN with a payload
        {0xC000000000000ABC, 0xFFFF},  // negative quiet NaN with a payload
        {0x8000000000000000, 0x7FFF},  // +infinity
        {0x8000000000000000, 0xFFFF},  // -infinity
        {0x4000000000000000, 0x3FFF},  // unnormal
        {0x8000000000000001, 0x0000},  // pseudo-denormal
        {0x0000000000000001, 0x7FFF},  // pseudo-NaN
        {0x0000000000000000, 0x7FFF},  // pseudo-infinity
        {0x0000000000000001, 0x8000},  // negative denormal
        {0x0000000000000000, 0x8000},  // -0
    };
    // Spread the patterns over the head and every array, empty slots included.
    std::size_t offset = 0;
    for (std::size_t i = 0; offset + 10 <= 3864; ++i) {
        const Pattern& p = patterns[i % std::size(patterns)];
        std::memcpy(&original[offset], &p.significand, 8);
        std::memcpy(&original[offset + 8], &p.signAndExponent, 2);
        // The offset stays at the start of a number. It goes 0, 10, 24, 54, 94: the step of 14
        // jumps over the flag at 20 and the gap, and later steps are 10 to 50 bytes, leaving
        // random numbers in between.
        offset += offset == 10 ? 14 : 10 + 10 * (i % 5);
    }
    // Flags other than 0 and 1 must survive too, so they may not be reduced to true or false on
    // the way.
    original[20] = 2;
    Put(original, 21, {0x11, 0x22, 0x33});
    original[3864] = 0;
    original[3865] = 2;
    original[3866] = 0xFF;

    World world;
    UnpackWorld(original, world);
    EXPECT_EQ(world.AnnihilationOn, 2);
    EXPECT_EQ(world.Present[2], 2);
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        // The comparison is by bits because a NaN is unequal to itself and -0 equals 0. The next
        // and shown values have no place in the record and are filled from the stored ones.
        EXPECT_TRUE(SameBits(world.NextX[k], world.X[k]) && SameBits(world.ShownX[k], world.X[k]));
        EXPECT_TRUE(SameBits(world.NextY[k], world.Y[k]) && SameBits(world.ShownY[k], world.Y[k]));
        EXPECT_TRUE(SameBits(world.NextZ[k], world.Z[k]) && SameBits(world.ShownZ[k], world.Z[k]));
        EXPECT_TRUE(SameBits(world.NextV[k], world.V[k]));
        EXPECT_TRUE(SameBits(world.NextU[k], world.U[k]));
        EXPECT_TRUE(SameBits(world.NextW[k], world.W[k]));
    }

    // The world is copied whole by its users; that copy must keep the bits too.
    const World copy = world;
    WorldRecord packed{};
    // A World does not carry the gap bytes, so they are set by hand; otherwise the zeros there
    // would break the comparison of whole records.
    Put(packed, 21, {0x11, 0x22, 0x33});
    PackWorld(copy, packed);
    EXPECT_EQ(packed, original);
}

}  // namespace
}  // namespace korvelan
