// What the fuzzers do with one input.
#include "fuzz/fuzz_bodies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/failure.h"
#include "core/step.h"
#include "documents/documents.h"
#include "documents/listing.h"
#include "documents/world_record.h"

namespace korvelan::fuzz {

namespace {

[[noreturn]] void Broken(const char* property) {
    std::fprintf(stderr, "broken: %s\n", property);
    std::abort();
}

void Check(bool holds, const char* property) {
    if (!holds) Broken(property);
}

// Packs into a copy of `model`, so that the gap bytes compare equal too.
WorldRecord Packed(const World& world, const WorldRecord& model) {
    WorldRecord record = model;
    PackWorld(world, record);
    return record;
}

constexpr int kPasses = 2;

}  // namespace

void WorldRecordBody(const std::uint8_t* data, std::size_t size) {
    WorldRecord record{};
    std::memcpy(record.data(), data, std::min(size, record.size()));
    const std::uint8_t flags = size > record.size() ? data[record.size()] : 0;

    World loaded;
    UnpackWorld(record, loaded);
    Check(Packed(loaded, record) == record, "unpack then pack gives the record back");

    PassSettings settings;
    settings.step.cool = (flags & 1) != 0;
    settings.step.blockade = (flags & 2) == 0;
    settings.listVelocities = (flags & 4) != 0;
    for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
        settings.step.law = law;
        World world = loaded;
        std::int32_t count = 0;
        try {
            for (int pass = 0; pass < kPasses; ++pass) RunPass(world, settings, count);
        } catch (const ArithmeticFault&) {
            // An expected end of a run; the current values stay those of the last pass.
        }
        // What a save would write after the run loads back to the same bits.
        const WorldRecord saved = Packed(world, record);
        World reloaded;
        UnpackWorld(saved, reloaded);
        Check(Packed(reloaded, record) == saved, "a saved world loads back unchanged");
        const ListingGrid cells = ListingCells(world, settings.listVelocities);
        Check(cells[0][0] == (world.AnnihilationOn != 0 ? "=A= true" : "=A= false"),
              "the corner cell shows the switch");
    }
}

void StartFileBody(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The name is everything before the first line feed or byte 26, less the
    // carriage returns.
    const std::size_t end = std::min(bytes.find('\n'), bytes.find('\x1A'));
    std::string expected = bytes.substr(0, end);
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    Check(ParseStartName(bytes) == expected, "start name rules");

    const std::string comment = CommentFileName(bytes);
    Check(comment.size() >= 4 && comment.compare(comment.size() - 4, 4, ".txt") == 0,
          "commentary names end in .txt");
    const std::size_t kept = comment.size() - 4;
    Check(bytes.compare(0, kept, comment, 0, kept) == 0 && kept <= bytes.size(),
          "commentary names keep the start of the name");
    // Four characters are 4 to 16 bytes; a name of at most three keeps them all.
    const std::size_t dropped = bytes.size() - kept;
    Check(bytes.size() <= 3
              ? dropped == 0
              : (dropped >= 4 && dropped <= 16) || (dropped == 0 && bytes.size() <= 12),
          "commentary names drop four characters");
}

}  // namespace korvelan::fuzz
