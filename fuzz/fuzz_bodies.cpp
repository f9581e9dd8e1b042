// SPDX-License-Identifier: MIT
// What the fuzzers do with one input.
#include "fuzz/fuzz_bodies.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/failure.h"
#include "core/step.h"
#include "documents/commentary_file.h"
#include "documents/io_error.h"
#include "documents/start_file.h"
#include "documents/world_file.h"
#include "documents/world_record.h"
#include "view/grid_cells.h"

namespace korvelan::fuzz {

namespace {

// Turns raw fuzzer bytes into worlds, names and files, runs the document code on them and compares
// the outcome with an expectation worked out separately. A mismatch goes through Check to Broken,
// whose abort is what a fuzzer records as a crash. The world and start file bodies work in memory.
// The shape body puts a real file, fifo, link or folder on disk with Make, predicts the outcome,
// partly through Expected, and compares it with what Meet returns as text. Folder has to run
// before StartFilePath there, because it points XDG_STATE_HOME at the temporary folder.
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
    // The settings byte is the one at index 3912, so it exists only from 3913 bytes on; shorter
    // input runs with flags 0.
    const std::uint8_t flags = size > record.size() ? data[record.size()] : 0;

    World loaded;
    UnpackWorld(record, loaded);
    Check(Packed(loaded, record) == record, "unpack then pack gives the record back");

    PassSettings settings;
    settings.step.cool = (flags & 1) != 0;
    // This bit is inverted, so flags 0 leaves the blockade on. Flags 5, for example, gives cool
    // on, blockade on and velocities listed.
    settings.step.blockade = (flags & 2) == 0;
    settings.listVelocities = (flags & 4) != 0;
    for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
        settings.step.law = law;
        // Each law starts from its own copy of the loaded world, so a fault or drift under one law
        // cannot reach the next.
        World world = loaded;
        std::int32_t count = 0;
        try {
            for (int pass = 0; pass < kPasses; ++pass) RunPass(world, settings, count);
        } catch (const ArithmeticFault&) {
            // An expected end of a run; the current values stay those of the last pass.
        }
        // What a save would write after the run loads back to the same bits.
        const WorldRecord saved = Packed(world, record);
        // The comparison is made on packed bytes, not on numbers: a NaN never equals itself, yet
        // its stored bits must survive the round trip.
        World reloaded;
        UnpackWorld(saved, reloaded);
        Check(Packed(reloaded, record) == saved, "a saved world loads back unchanged");
        const ListingGrid cells = ListingCells(world, settings.listVelocities);
        // AnnihilationOn holds the raw byte 20 of the record, so any nonzero value, not just 1,
        // has to show as true.
        Check(cells[0][0] == (world.AnnihilationOn != 0 ? "=A= true" : "=A= false"),
              "the corner cell shows the switch");
    }
}

void StartFileBody(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The name is everything before the first line feed or byte 26, less the
    // carriage returns.
    const std::size_t end = std::min(bytes.find('\n'), bytes.find('\x1A'));
    // With neither end mark present both searches give npos, and substr then takes the whole
    // input.
    std::string expected = bytes.substr(0, end);
    // The parser stops at a carriage return before a line feed, while this drops it; both agree,
    // since the line feed ends the name anyway. "a\r\nb" gives "a" either way.
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    Check(ParseStartName(bytes) == expected, "start name rules");

    const std::string comment = CommentFileName(bytes);
    Check(comment.size() >= 4 && comment.compare(comment.size() - 4, 4, ".txt") == 0,
          "commentary names end in .txt");
    const std::size_t kept = comment.size() - 4;
    // Must hold before the subtraction below, which would wrap around if more bytes were kept than
    // the name has.
    Check(bytes.compare(0, kept, comment, 0, kept) == 0 && kept <= bytes.size(),
          "commentary names keep the start of the name");
    // Four characters are 4 to 16 bytes; a name of at most three keeps them all.
    const std::size_t dropped = bytes.size() - kept;
    // The bound of 12 is three characters of four bytes each, the longest name that may lose
    // nothing. "ring.gwo" turned into "ring.txt" keeps 4 of 8 bytes and so drops 4.
    Check(bytes.size() <= 3
              ? dropped == 0
              : (dropped >= 4 && dropped <= 16) || (dropped == 0 && bytes.size() <= 12),
          "commentary names drop four characters");
}

namespace {

// Input bytes select enumerators by remainder, so kCount must stay last in both enums, and
// reordering or adding values changes what existing corpus inputs exercise.
enum class Shape { Regular, Fifo, DevZero, DevNull, Folder, Sparse, kCount };
enum class Meeting { ReadWorld, ReadStart, ReadCommentary, WriteWorld, kCount };

// The shift is done in off_t because 4 << 30 does not fit a 32-bit int.
constexpr off_t kHole = off_t{4} << 30;

// One folder for the process; the start file lives in it too.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvelan-shapes-XXXXXX");
        // mkdtemp replaces the X characters in place, so from here on pattern is the real folder
        // name.
        if (::mkdtemp(pattern.data()) == nullptr) Broken("a folder for the shapes");
        ::setenv("XDG_STATE_HOME", pattern.c_str(), 1);
        // Make creates the start file directly and adds no parent folders, so its folder must
        // exist beforehand.
        std::filesystem::create_directories(pattern + "/korvelan");
        return pattern;
    }();
    // Registered once the name is made, so it runs before the name is gone.
    [[maybe_unused]] static const int removed = std::atexit([] {
        // An exception leaving an exit handler would terminate the process, so failures to remove
        // are swallowed. Broken aborts, which skips exit handlers and leaves the folder behind.
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    });
    return folder;
}

void Make(Shape shape, const std::string& path, const std::string& content) {
    std::error_code ignored;
    // Clears the last shape, since mkfifo and create_symlink fail on an existing name. For a link
    // this removes the link, not the device.
    std::filesystem::remove_all(path, ignored);
    switch (shape) {
        case Shape::Regular:
        case Shape::Sparse: {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            Check(file != nullptr, "a regular file is made");
            std::fwrite(content.data(), 1, content.size(), file);
            std::fclose(file);
            // Extends the file to 4 GiB after the content; the added part reads as zeros.
            if (shape == Shape::Sparse) Check(::truncate(path.c_str(), kHole) == 0, "a hole");
            break;
        }
        case Shape::Fifo:
            Check(::mkfifo(path.c_str(), 0644) == 0, "a fifo is made");
            break;
        case Shape::DevZero:
        case Shape::DevNull:
            std::filesystem::create_symlink(shape == Shape::DevZero ? "/dev/zero" : "/dev/null",
                                            path);
            break;
        case Shape::Folder:
            std::filesystem::create_directory(path);
            break;
        case Shape::kCount:
            break;
    }
}

// What a reader or writer did: the bytes it got or kept, "cannot be opened",
// or the text of its failure.
std::string Meet(Meeting meeting, const std::string& path) {
    try {
        std::string bytes;
        switch (meeting) {
            case Meeting::ReadWorld: {
                WorldRecord record{};
                ReadWorldFile(path, record);
                return std::string(record.begin(), record.end());
            }
            case Meeting::ReadStart:
                return ReadStartFile(bytes) ? bytes : "cannot be opened";
            case Meeting::ReadCommentary:
                return ReadTextFile(path, bytes) ? bytes : "cannot be opened";
            case Meeting::WriteWorld:
                WriteWorldFile(path, WorldRecord{});
                return "written";
            case Meeting::kCount:
                break;
        }
    } catch (const IOError& e) {
        // Expected outcomes are built with IOErrorReport, so the exception's text has to match
        // that report exactly. Exceptions other than IOError are not caught here.
        return e.what();
    }
    return {};
}

// What a regular file of `bytes` gives each meeting.
std::string Expected(Meeting meeting, const std::string& bytes) {
    switch (meeting) {
        case Meeting::ReadWorld:
            return bytes.size() >= kWorldRecordSize ? bytes.substr(0, kWorldRecordSize)
                                                    : IOErrorReport(kErrReadBeyondEnd);
        // The reader sees indexes 0 to PATH_MAX - 1, so a line end at index PATH_MAX is already
        // too late. npos is the largest size_t and passes the same test.
        case Meeting::ReadStart:
            // No line end within a path's length names no file.
            if (bytes.size() > PATH_MAX &&
                bytes.find_first_of("\n\x1A") >= static_cast<std::size_t>(PATH_MAX)) {
                return IOErrorReport(kErrInvalidFilename);
            }
            return ParseStartName(bytes.substr(0, PATH_MAX));
        case Meeting::ReadCommentary:
            return bytes.size() > kTextFileLimit ? IOErrorReport(kErrAccessDenied) : bytes;
        case Meeting::WriteWorld:
        case Meeting::kCount:
            break;
    }
    return "written";
}

}  // namespace

void FileShapeBody(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    // Bytes 8 and 5, for example, give 8 % 6 = 2, DevZero, and 5 % 4 = 1, ReadStart.
    const auto shape = static_cast<Shape>(data[0] % static_cast<int>(Shape::kCount));
    const auto meeting = static_cast<Meeting>(data[1] % static_cast<int>(Meeting::kCount));
    const std::string content(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string folder = Folder();  // first: it sets the start file's place
    const std::string path = meeting == Meeting::ReadStart ? StartFilePath() : folder + "/shape";
    Make(shape, path, content);

    const std::string refused = IOErrorReport(kErrAccessDenied);
    std::string expected;
    switch (shape) {
        case Shape::Regular:
            expected = Expected(meeting, content);
            break;
        // The added zeros cover a whole record and also make the string longer than PATH_MAX, so
        // content without a line end is predicted as an invalid filename even when it is empty.
        case Shape::Sparse:
            // Only as much of the hole as a reader takes is compared.
            expected = Expected(meeting, content + std::string(kWorldRecordSize + PATH_MAX, '\0'));
            if (meeting == Meeting::ReadCommentary) expected = refused;
            break;
        case Shape::Fifo:
            expected = refused;
            break;
        case Shape::DevZero:
        case Shape::DevNull:
            expected = meeting == Meeting::WriteWorld ? "written" : refused;
            break;
        case Shape::Folder:
            // The start file and commentary readers answer a folder with false, while the world
            // reader and writer throw.
            expected = meeting == Meeting::ReadWorld || meeting == Meeting::WriteWorld
                           ? refused
                           : "cannot be opened";
            break;
        case Shape::kCount:
            break;
    }
    Check(Meet(meeting, path) == expected, "each shape meets its outcome");
    // Meet reports a write only as "written", so the bytes themselves are checked by reading them
    // back.
    if (shape == Shape::Regular && meeting == Meeting::WriteWorld) {
        std::string bytes;
        Check(ReadTextFile(path, bytes) && bytes == std::string(kWorldRecordSize, '\0'),
              "a written world reads back");
    }
    if (shape == Shape::Fifo) {
        struct stat st;
        // lstat looks at the entry itself: a write that renamed a new file over the fifo would
        // show up here as a regular file.
        Check(::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode), "a fifo stays a fifo");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace korvelan::fuzz
