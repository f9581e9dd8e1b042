#include "core/world.h"

namespace korvelan {

void SyncCopies(World& world, GravonIndex k) {
    world.NextX[k] = world.X[k];
    world.NextY[k] = world.Y[k];
    world.NextZ[k] = world.Z[k];
    world.NextV[k] = world.V[k];
    world.NextU[k] = world.U[k];
    world.NextW[k] = world.W[k];
    world.ShownX[k] = world.X[k];
    world.ShownY[k] = world.Y[k];
    world.ShownZ[k] = world.Z[k];
}

}  // namespace korvelan
