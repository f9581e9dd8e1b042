// SPDX-License-Identifier: MIT
#include "core/world.h"

namespace korvelan {

// Overwrites one slot's working copies axis by axis through kAxisFields, so call it after that
// slot's position and velocity are set.
void SyncCopies(World& world, GravonIndex k) {
    for (const AxisFields& axis : kAxisFields) {
        CopyBytes(world.*axis.position, world.*axis.nextPosition, k);
        CopyBytes(world.*axis.velocity, world.*axis.nextVelocity, k);
        CopyBytes(world.*axis.position, world.*axis.shown, k);
    }
}

}  // namespace korvelan
