// SPDX-License-Identifier: MIT
// A run-loop pass of the world (step, centre of mass, annihilation, count),
// and the velocity reset.
#include <cmath>

#include "core/centre_of_mass.h"
#include "core/step.h"
#include "core/step_engine.h"

namespace korvelan {

namespace {

bool Annihilates(const World& world, GravonIndex i, GravonIndex k) {
    if (i == k || world.Present[i] == 0 || world.Present[k] == 0) return false;
    if ((i + k) % 2 == 0) return false;  // one odd, one even
    if (std::fabs(world.A[i] - world.A[k]) != 0 || std::fabs(world.B[i] - world.B[k]) != 0) {
        return false;
    }
    const Extended80 d = world.AnnihilationDistance;
    return std::fabs(world.X[i] - world.X[k]) < d && std::fabs(world.Y[i] - world.Y[k]) < d &&
           std::fabs(world.Z[i] - world.Z[k]) < d;
}

}  // namespace

void Annihilate(World& world) {
    if (world.AnnihilationOn == 0) return;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        for (GravonIndex i = 1; i <= GravonCount; ++i) {
            if (!Annihilates(world, i, k)) continue;
            world.Present[i] = 0;
            world.Present[k] = 0;
        }
    }
}

void StepEngine::Pass(World& world, bool listVelocities, std::int32_t& count) {
    // The count wraps like the 32-bit counter it is instead of overflowing.
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
    Step(world);
    UpdateLiveCentreOfMass(world, listVelocities);
    Annihilate(world);
    world.StepCount = next;
    count = next;
}

void RunPass(World& world, const PassSettings& settings, std::int32_t& count) {
    StepEngine& engine = DefaultEngine();
    engine.SetSettings(settings.step);
    engine.Pass(world, settings.listVelocities, count);
}

void ClearVelocities(World& world) {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        world.V[k] = 0;
        world.U[k] = 0;
        world.W[k] = 0;
        world.NextV[k] = 0;
        world.NextU[k] = 0;
        world.NextW[k] = 0;
    }
}

}  // namespace korvelan
