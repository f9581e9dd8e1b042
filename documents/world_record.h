// SPDX-License-Identifier: MIT
// The 3912-byte world record and the program's one record buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/world.h"

namespace korvelan {

inline constexpr std::size_t kWorldRecordSize = 3912;
using WorldRecord = std::array<std::uint8_t, kWorldRecordSize>;

// The one record buffer of the program, zero-filled at start. Every read fills
// it and every write sends it; PackWorld leaves bytes 21..23 (the gap) alone.
WorldRecord& RecordBuffer();

// World -> record: head, flags, the eight arrays, bit for bit.
void PackWorld(const World& world, WorldRecord& record);
// Record -> world, then Shown := position and Next := position and velocity
// for all 48 slots.
void UnpackWorld(const WorldRecord& record, World& world);

}  // namespace korvelan
