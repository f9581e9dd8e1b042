// SPDX-License-Identifier: MIT
// The one simulation state: 48 gravon slots, the world head, the run state and
// the centre-of-mass results. Arrays are indexed by slot number 1..48; entry 0
// is unused so that the loops read as the users count.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/extended.h"

namespace korvelan {

inline constexpr int GravonCount = 48;
using GravonIndex = int;
using SlotArray = Extended80[GravonCount + 1];

struct World {
    // Stored in world files.
    SlotArray A{}, B{};
    SlotArray X{}, Y{}, Z{};
    SlotArray V{}, U{}, W{};
    std::uint8_t Present[GravonCount + 1]{};  // 0: empty slot; any other value: a gravon
    Extended80 AnnihilationDistance = 0;
    Extended80 Dt = 0;
    std::uint8_t AnnihilationOn = 0;  // nonzero: on; kept as the byte read from a file

    // Working copies: the step advances Next*, the view draws Shown*.
    SlotArray NextX{}, NextY{}, NextZ{};
    SlotArray NextV{}, NextU{}, NextW{};
    SlotArray ShownX{}, ShownY{}, ShownZ{};

    // Run state.
    bool Stopped = false;
    std::int32_t StepCount = 0;
    bool ShowTime = false;

    // Centre-of-mass results of the live update (index 0..2 = x, y, z).
    Extended80 CmVector[3]{};
    Extended80 CmVectorLength = 0;
    Extended80 CmVelocity[3]{};
    Extended80 CmSpeed = 0;

    // Window mode shared with the figure builder and the drawing.
    bool ImageMode = false;
    std::int32_t FigureMode = 0;
};

// The arrays of one axis: the position and velocity a file stores, the step's
// next-state copies of both, and the position the view draws.
struct AxisFields {
    SlotArray World::*position;
    SlotArray World::*velocity;
    SlotArray World::*nextPosition;
    SlotArray World::*nextVelocity;
    SlotArray World::*shown;
};

// x, y, z, in that order.
inline constexpr AxisFields kAxisFields[3] = {
    {&World::X, &World::V, &World::NextX, &World::NextV, &World::ShownX},
    {&World::Y, &World::U, &World::NextY, &World::NextU, &World::ShownY},
    {&World::Z, &World::W, &World::NextZ, &World::NextW, &World::ShownZ},
};

// to[k] := from[k] as bytes: a 16-byte move, cheaper than an 80-bit load and
// store, and a signalling NaN or an unnormal arrives as it is.
inline void CopyBytes(const SlotArray& from, SlotArray& to, GravonIndex k) {
    std::memcpy(&to[k], &from[k], sizeof to[k]);
}

// Next := current for positions and velocities, Shown := position, for one
// slot. Copies bytes, not values, so that a signalling NaN or an unnormal read
// from a file reaches the copies as it is.
void SyncCopies(World& world, GravonIndex k);

}  // namespace korvelan
