// SPDX-License-Identifier: MIT
// The 3912-byte world record: its layout, written down once, drives both
// packing and unpacking.
#include "documents/world_record.h"

#include <cstring>

namespace korvelan {

namespace {

// Every real is an Extended80 as it lies in memory, padding left out.
constexpr std::size_t kRealSize = kExtended80Bytes;

// The record, little-endian. Arrays hold 48 reals, slot k at offset + 10 (k - 1).
struct HeadReal {
    std::size_t offset;
    Extended80 World::*field;
};
struct SlotReals {
    std::size_t offset;
    SlotArray World::*field;
};

constexpr HeadReal kHeadReals[] = {
    {0, &World::AnnihilationDistance},
    {10, &World::Dt},
};
constexpr std::size_t kAnnihilationOnOffset = 20;
// Bytes 21..23 are a gap that nobody reads; packing leaves them as they are.
constexpr SlotReals kSlotReals[] = {
    {24, &World::A},   {504, &World::B},  {984, &World::X},  {1464, &World::Y},
    {1944, &World::Z}, {2424, &World::V}, {2904, &World::U}, {3384, &World::W},
};
constexpr std::size_t kPresentOffset = 3864;

constexpr std::size_t kArrayBytes = kRealSize * GravonCount;
static_assert(kSlotReals[0].offset == kAnnihilationOnOffset + 4);
static_assert(kSlotReals[std::size(kSlotReals) - 1].offset + kArrayBytes == kPresentOffset);
static_assert(kPresentOffset + GravonCount == kWorldRecordSize);

constexpr std::size_t SlotOffset(std::size_t arrayOffset, GravonIndex k) {
    return arrayOffset + kRealSize * static_cast<std::size_t>(k - 1);
}

// Bytes are copied, never loaded as numbers: NaN payloads, unnormals and
// pseudo-denormals must come back exactly as they were stored.
void StoreReal(const Extended80& value, std::uint8_t* out) {
    std::memcpy(out, &value, kRealSize);
}
void LoadReal(const std::uint8_t* in, Extended80& value) {
    std::memcpy(&value, in, kRealSize);
}

}  // namespace

WorldRecord& RecordBuffer() {
    static WorldRecord buffer{};
    return buffer;
}

void PackWorld(const World& world, WorldRecord& record) {
    std::uint8_t* bytes = record.data();
    for (const HeadReal& head : kHeadReals) StoreReal(world.*head.field, bytes + head.offset);
    bytes[kAnnihilationOnOffset] = world.AnnihilationOn;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        bytes[kPresentOffset + (k - 1)] = world.Present[k];
        for (const SlotReals& array : kSlotReals) {
            StoreReal((world.*array.field)[k], bytes + SlotOffset(array.offset, k));
        }
    }
}

void UnpackWorld(const WorldRecord& record, World& world) {
    const std::uint8_t* bytes = record.data();
    for (const HeadReal& head : kHeadReals) LoadReal(bytes + head.offset, world.*head.field);
    world.AnnihilationOn = bytes[kAnnihilationOnOffset];
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        world.Present[k] = bytes[kPresentOffset + (k - 1)];
        for (const SlotReals& array : kSlotReals) {
            LoadReal(bytes + SlotOffset(array.offset, k), (world.*array.field)[k]);
        }
        SyncCopies(world, k);
    }
}

}  // namespace korvelan
