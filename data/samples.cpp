// The sample worlds. Their numbers were chosen by running them: the tests in
// tests/data check that each still does what its name says.
#include "data/samples.h"

#include <cmath>

#include "documents/documents.h"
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
// tangential speed turns it. The ring's plane is tilted 12 degrees out of the
// x-y plane (y is the view's depth), so that the start view shows it as a flat
// ellipse clear of the controls along the top of the view.
// Slot 7 weighs most in the centre of mass of 1, 3, 5 and 7, so the Cm mark sits
// near the centre.
void BuildRing(World& world) {
    constexpr int kRing = 6;
    constexpr int kCentre = 7;
    const Extended80 radius = 2.8L;
    const Extended80 speed = 0.3L;
    const Extended80 pi = std::acos(-1.0L);
    const Extended80 tilt = pi * 12 / 180;
    const Extended80 tiltCos = std::cos(tilt), tiltSin = std::sin(tilt);
    world.Dt = 0.01L;
    for (int k = 1; k <= kRing; ++k) {
        const Extended80 t = 2 * pi * (k - 1) / kRing;
        const Extended80 c = std::cos(t), s = std::sin(t);
        world.Present[k] = 1;
        world.A[k] = 1;
        world.B[k] = 1.5L;
        world.X[k] = radius * c;
        world.Y[k] = radius * s * tiltCos;
        world.Z[k] = radius * s * tiltSin;
        world.V[k] = -speed * s;
        world.U[k] = speed * c * tiltCos;
        world.W[k] = speed * c * tiltSin;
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

constexpr SampleWorld kSamples[] = {
    {"easy-square.gwo", BuildEasySquare,
     "The easy square: four equal gravons (A = 5, B = 1.5) at rest at the corners of a\n"
     "square of side 0.424, with the time step dt = 0.01.\n"
     "Press Go: under PE-Gravons they push each other apart and fly off; zoom out\n"
     "(upper left diagonal arrow) to follow them. Check Cool before Go and they settle\n"
     "instead into a square of side about 2.5."},
    {"ring.gwo", BuildRing,
     "A ring that holds together: six gravons (A = 1, B = 1.5) around a heavy centre\n"
     "(slot 7, A = 20), dt = 0.01. Under PE-Gravons the centre holds the ring near\n"
     "distance e; the ring breathes and turns slowly.\n"
     "The centre of mass of 1, 3, 5 and 7 stays near the centre: uncheck StopReset\n"
     "to follow it."},
    {"annihilating-pair.gwo", BuildAnnihilatingPair,
     "A pair that annihilates: gravons 1 and 2 (equal A = 1 and B = 1.5) fly at each\n"
     "other along the x axis. Annihilation is on (the listing shows =A= true) with\n"
     "distance 0.05, dt = 0.01. Press Go: after about 200 steps both vanish."},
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
