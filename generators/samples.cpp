// SPDX-License-Identifier: MIT
// The sample worlds. Their numbers were chosen by running them: the tests in
// tests/data check that each still does what its name says.
#include "generators/samples.h"

#include <cmath>

#include "documents/commentary_file.h"
#include "documents/world_file.h"
#include "documents/world_record.h"
#include "figures/figures.h"

namespace korvelan {

namespace {

// The built-in easy square, with a time step so that Go moves it at once.
void BuildEasySquare(World& world) {
    world.ImageMode = false;
    BuildFigure(world);
    world.Dt = 0.01L;
}

// Six light gravons (slots 1 to 6) around a heavy one (slot 7). Under PE a gravon
// is pulled towards distance e from a source, so the heavy centre holds the ring
// near there; starting 5 % outside the balance point it breathes, and a small
// tangential speed turns it. The ring lies in the x-z plane, which the start view
// shows face-on (y is the view's depth).
// Slot 7 weighs most in the centre of mass of 1, 3, 5 and 7, so the Cm mark sits
// near the centre.
void BuildRing(World& world) {
    constexpr int kRing = 6;
    constexpr int kCentre = 7;
    const Extended80 radius = 2.8L;
    const Extended80 speed = 0.3L;
    const Extended80 pi = std::acos(-1.0L);
    world.Dt = 0.01L;
    for (int k = 1; k <= kRing; ++k) {
        const Extended80 t = 2 * pi * (k - 1) / kRing;
        const Extended80 c = std::cos(t), s = std::sin(t);
        world.Present[k] = 1;
        world.A[k] = 1;
        world.B[k] = 1.5L;
        world.X[k] = radius * c;
        world.Z[k] = radius * s;
        world.V[k] = -speed * s;
        world.W[k] = speed * c;
    }
    world.Present[kCentre] = 1;
    world.A[kCentre] = 20;
    world.B[kCentre] = 1.5L;
    for (int k = 1; k <= kCentre; ++k) SyncCopies(world, k);
}

// Two equal gravons, odd and even, flying at each other along the x axis with
// annihilation on. They start fast enough to climb the PE barrier inside
// distance e and meet; each step brings them at most 0.02 closer, below the
// annihilation distance, so they cannot pass without vanishing.
void BuildAnnihilatingPair(World& world) {
    world.Dt = 0.01L;
    world.AnnihilationOn = 1;
    world.AnnihilationDistance = 0.05L;
    for (int k = 1; k <= 2; ++k) {
        const int side = k == 1 ? -1 : 1;
        world.Present[k] = 1;
        world.A[k] = 1;
        world.B[k] = 1.5L;
        world.X[k] = 3 * side;
        world.V[k] = -1.5L * side;
        SyncCopies(world, k);
    }
}

// Each commentary line is a paragraph, which the memo wraps to its width.
constexpr SampleWorld kSamples[] = {
    {"easy-square.gwo", BuildEasySquare,
     "The easy square: four equal gravons (A = 5, B = 1.5) at rest at the corners of a square "
     "of side 0.424, with the time step dt = 0.01.\r\n"
     "Press Go: under PE-Gravons they push each other apart and fly off. Press Home (View > "
     "Fit World) to bring them all back into view.\r\n"
     "Check Cool before Go and they settle instead into a square of side about 2.5. Press "
     "Home to see all four corners of it."},
    {"ring.gwo", BuildRing,
     "A ring that holds together: six gravons (A = 1, B = 1.5) around a heavy centre (slot 7, "
     "A = 20), with the time step dt = 0.01. The ring lies in the plane of the screen.\r\n"
     "It is about 5.6 units across, more than the view shows at the window's start size: "
     "press Home (View > Fit World) to see all of it.\r\n"
     "Press Go: under PE-Gravons the centre holds the ring near the distance e (about 2.72), "
     "and the ring breathes and turns.\r\n"
     "The centre of mass of 1, 3, 5 and 7 stays near the centre: uncheck StopReset to follow "
     "it."},
    {"annihilating-pair.gwo", BuildAnnihilatingPair,
     "A pair that annihilates: gravons 1 and 2 (equal A = 1 and B = 1.5) fly at each other "
     "along the x axis. Annihilation is on (the listing shows =A= true) with the distance "
     "0.05, and dt = 0.01.\r\n"
     "Press Home (View > Fit World) to see both, then Go: after about 200 steps both "
     "vanish."},
};

}  // namespace

std::span<const SampleWorld> SampleWorlds() {
    return kSamples;
}

std::string WriteSample(const SampleWorld& sample, const std::string& folder) {
    World world{};
    sample.build(world);
    WorldRecord record{};
    PackWorld(world, record);
    const std::string path = folder + "/" + sample.fileName;
    WriteWorldFile(path, record);
    WriteTextFile(CommentFileName(path), sample.commentary);
    return path;
}

}  // namespace korvelan
