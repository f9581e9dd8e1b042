// SPDX-License-Identifier: MIT
// Small worlds for the core tests, and bit-exact comparison of their values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "core/step.h"
#include "core/world.h"

namespace korvelan::test {

// Steps of the engine-against-reference tables. A sanitizer makes each step
// many times slower; a fifth of the steps there still walks every branch.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kReferenceSteps = 40;
#else
inline constexpr int kReferenceSteps = 200;
#endif

struct Gravon {
    GravonIndex slot;
    Extended80 a, b;
    Extended80 x, y, z;
    Extended80 v = 0, u = 0, w = 0;
};

// Puts a present gravon into its slot with its copies in step.
inline void Place(World& world, const Gravon& g) {
    world.Present[g.slot] = 1;
    world.A[g.slot] = g.a;
    world.B[g.slot] = g.b;
    world.X[g.slot] = g.x;
    world.Y[g.slot] = g.y;
    world.Z[g.slot] = g.z;
    world.V[g.slot] = g.v;
    world.U[g.slot] = g.u;
    world.W[g.slot] = g.w;
    SyncCopies(world, g.slot);
}

inline World MakeWorld(std::initializer_list<Gravon> gravons, Extended80 dt = 0.01L) {
    World world;
    world.Dt = dt;
    for (const Gravon& g : gravons) Place(world, g);
    return world;
}

// A world of up to 48 gravons with B in [0.5, 2], A in [0.1, 5], positions in a
// box of 6 units and small velocities; about one slot in eight stays empty
// (its values are filled anyway, so an absent gravon that acted would show).
// With kinds > 0 every gravon is one of that many kinds of equal A and B, as
// in worlds made to annihilate.
inline World RandomWorld(unsigned seed, int kinds = 0, Extended80 dt = 0.001L) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<long double> a(0.1L, 5.0L), b(0.5L, 2.0L), position(-3.0L, 3.0L),
        velocity(-0.5L, 0.5L);
    std::uniform_int_distribution<int> empty(0, 7);
    std::vector<Extended80> kindA, kindB;
    for (int n = 0; n < kinds; ++n) {
        kindA.push_back(a(random));
        kindB.push_back(b(random));
    }
    std::uniform_int_distribution<int> kind(0, kinds > 0 ? kinds - 1 : 0);
    World world;
    world.Dt = dt;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        Extended80 ak = a(random), bk = b(random);
        if (kinds > 0) {
            const int n = kind(random);
            ak = kindA[n];
            bk = kindB[n];
        }
        Place(world, {k, ak, bk, position(random), position(random), position(random),
                      velocity(random), velocity(random), velocity(random)});
        if (empty(random) == 0) world.Present[k] = 0;
    }
    return world;
}

// The engine on `threads` threads for the rest of the scope, spread over all of
// them however small a phase is, so that small worlds and empty shares are
// tried too.
class EngineThreads {
public:
    explicit EngineThreads(int threads) { SetStepThreads(threads, 0); }
    ~EngineThreads() { SetStepThreads(1); }
    EngineThreads(const EngineThreads&) = delete;
    EngineThreads& operator=(const EngineThreads&) = delete;
};

// One thread, two, and three, which splits 48 slots unevenly.
inline constexpr int kThreadCounts[] = {1, 2, 3};

// exp and ln as the C library computes them at run time. With a constant
// argument the compiler would fold the call to the correctly rounded value,
// which can differ from the library's in the last bit.
inline Extended80 LibExp(Extended80 x) {
    volatile Extended80 argument = x;
    return std::exp(argument);
}
inline Extended80 LibLog(Extended80 x) {
    volatile Extended80 argument = x;
    return std::log(argument);
}

// One array of two worlds, bit for bit; names the first slot that differs.
inline ::testing::AssertionResult SameArray(const char* name, const SlotArray& a,
                                            const SlotArray& b) {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (!SameBits(a[k], b[k])) {
            return ::testing::AssertionFailure()
                   << name << "[" << k << "] differs: " << static_cast<double>(a[k]) << " vs "
                   << static_cast<double>(b[k]);
        }
    }
    return ::testing::AssertionSuccess();
}

// Every value a step may write, bit for bit.
inline ::testing::AssertionResult SameState(const World& a, const World& b) {
    const struct {
        const char* name;
        const SlotArray World::*array;
    } arrays[] = {
        {"X", &World::X},           {"Y", &World::Y},           {"Z", &World::Z},
        {"V", &World::V},           {"U", &World::U},           {"W", &World::W},
        {"NextX", &World::NextX},   {"NextY", &World::NextY},   {"NextZ", &World::NextZ},
        {"NextV", &World::NextV},   {"NextU", &World::NextU},   {"NextW", &World::NextW},
        {"ShownX", &World::ShownX}, {"ShownY", &World::ShownY}, {"ShownZ", &World::ShownZ},
    };
    for (const auto& entry : arrays) {
        auto result = SameArray(entry.name, a.*entry.array, b.*entry.array);
        if (!result) return result;
    }
    if (std::memcmp(a.Present, b.Present, sizeof a.Present) != 0) {
        return ::testing::AssertionFailure() << "Present differs";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace korvelan::test
