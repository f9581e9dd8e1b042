// SPDX-License-Identifier: MIT
#include "tools/run_checkpoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "documents/io_error.h"

namespace korvelan {

namespace {

// Saves a run as two files, a packed world and a JSON description of the run, and loads them back.
// The description holds the digest of its world, so loading finds the world by content rather than
// trusting a name. WriteCheckpoint fixes the order in which the files appear on disk, and
// ReadCheckpoint relies on that order to recover a pair left half replaced. CheckpointMismatch
// then decides whether the saved run may go on under the present options, and ReopenCutBack brings
// each output file back to its recorded length. The JSON reader accepts just the layout the writer
// here produces, keys in the same order.
constexpr const char* kFormat = "korvelan-run checkpoint 1";
// Far beyond any world file; IN is read whole only for its digest.
constexpr std::size_t kMostInBytes = std::size_t{1} << 30;

std::uint64_t DigestOf(std::string_view bytes) {
    Digest digest;
    digest.Add(bytes);
    return digest.Value();
}

// Pads to 16 digits, so 255 gives 00000000000000ff. HexNumber refuses any other length, so the
// leading zeros must stay.
std::string Hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// File names are bytes: anything that is not plain ASCII text is escaped, and
// the parser below takes back what this writes.
// The ten bytes of an 80-bit value, lowest first, so that it comes back exact.
std::string ExtendedBitsHex(Extended80 value) {
    // The type may be wider in memory than its ten value bytes. The whole object is copied, but
    // the loop writes only the first ten bytes, so padding never reaches the file.
    unsigned char bytes[sizeof(Extended80)] = {};
    std::memcpy(bytes, &value, sizeof value);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 10; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Takes exactly 20 lower-case digits, as ExtendedBitsHex writes them, and leaves value untouched
// when it returns false.
bool ExtendedFromBitsHex(std::string_view text, Extended80& value) {
    if (text.size() != 20) return false;
    // Zeroed because the text fills just ten bytes; the copy below takes the full size of the
    // type.
    unsigned char bytes[sizeof(Extended80)] = {};
    for (int i = 0; i < 20; ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return false;
        }
        // The high digit comes first and moves up when the low one arrives: for "7f" the byte is
        // 7, then 7 * 16 + 15 = 127.
        bytes[i / 2] = static_cast<unsigned char>(bytes[i / 2] * 16 + digit);
    }
    std::memcpy(&value, bytes, sizeof value);
    return true;
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Through unsigned char, since a plain char may be negative from 0x80 up and would then
        // print as more than four hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            (out += '\\') += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            // Six characters of escape and the closing zero.
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// A reader for the JSON this file writes: objects, arrays, strings, unsigned
// integers. Anything else is a damaged checkpoint.
class JsonReader {
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit JsonReader(std::string_view text) : text_(text) {}

    void Expect(char c) {
        Blanks();
        if (pos_ >= text_.size() || text_[pos_] != c) Fail();
        ++pos_;
    }
    // Unlike Expect, a different character is no error and stays unread, so the caller can choose
    // what to do with it. Blanks before it are consumed either way.
    bool Next(char c) {
        Blanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::string String() {
        Expect('"');
        std::string out;
        while (true) {
            if (pos_ >= text_.size()) Fail();
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) Fail();
            const char e = text_[pos_++];
            // Quoted never writes an escaped slash, but JSON allows one, so it is read too.
            if (e == '"' || e == '\\' || e == '/') {
                out += e;
            } else if (e == 'u' && pos_ + 4 <= text_.size()) {
                unsigned value = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = text_[pos_++];
                    value *= 16;
                    if (h >= '0' && h <= '9') {
                        value += static_cast<unsigned>(h - '0');
                    } else if (h >= 'a' && h <= 'f') {
                        value += static_cast<unsigned>(h - 'a' + 10);
                    } else {
                        Fail();
                    }
                }
                // Each escape stands for one byte; a larger value could not be stored in a char
                // without loss.
                if (value > 0xff) Fail();
                out += static_cast<char>(value);
            } else {
                Fail();
            }
        }
    }
    std::uint64_t Number() {
        Blanks();
        std::uint64_t value = 0;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            const auto digit = static_cast<std::uint64_t>(text_[pos_++] - '0');
            // Tested before multiplying, so value never wraps. With 1844674407370955161 read so
            // far, a next digit of 5 gives exactly UINT64_MAX and passes, while a 6 lowers the
            // limit to 1844674407370955160 and fails.
            if (value > (UINT64_MAX - digit) / 10) Fail();
            value = value * 10 + digit;
        }
        // No digit at all is damage, not zero. This also refuses a number list with a trailing
        // comma, such as "[1, ]", because Items asks for another item after each comma.
        if (pos_ == start) Fail();
        return value;
    }
    // The items of an object or an array, "{}" or "[a, b]", each read by `item`.
    template <typename Item>
    void Items(char open, char close, Item item) {
        Expect(open);
        if (Next(close)) return;
        do {
            item();
        } while (Next(','));
        Expect(close);
    }
    // Exactly 16 digits fill 64 bits, so the multiplication cannot lose a high digit and needs no
    // overflow test.
    std::uint64_t HexNumber() {
        const std::string text = String();
        if (text.size() != 16) Fail();
        std::uint64_t value = 0;
        for (const char h : text) {
            value *= 16;
            if (h >= '0' && h <= '9') {
                value += static_cast<std::uint64_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                value += static_cast<std::uint64_t>(h - 'a' + 10);
            } else {
                Fail();
            }
        }
        return value;
    }
    void End() {
        Blanks();
        if (pos_ != text_.size()) Fail();
    }
    // The position is a byte offset from zero, of the point where reading stopped; it can lie just
    // past the offending character.
    [[noreturn]] void Fail() const {
        throw CheckpointError{"its description is damaged near byte " + std::to_string(pos_)};
    }

private:
    void Blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\t' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string WorldBytes(const WorldRecord& record) {
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

// The world file a description names: `file`, or the newer one a kill left
// under its third name.
std::optional<WorldRecord> WorldWithDigest(const std::string& name, std::uint64_t digest) {
    // Every failure here, from a file that does not open to a digest that differs, gives an empty
    // result instead of an error, so that ReadCheckpoint can try the other name before giving up.
    ReadableFile file = OpenForReading(name);
    if (!file.fd.is_open()) return std::nullopt;
    std::string bytes;
    bool whole = false;
    if (ReadAtMost(file.fd.get(), kWorldRecordSize, bytes, whole) != 0 || !whole ||
        bytes.size() != kWorldRecordSize || DigestOf(bytes) != digest) {
        return std::nullopt;
    }
    WorldRecord record{};
    std::memcpy(record.data(), bytes.data(), record.size());
    return record;
}

std::string PendingWorldName(const std::string& file) {
    return file + ".next";
}

}  // namespace

// Feeds the FNV-1a hash one byte at a time and keeps the state between calls, so the pieces do not
// matter: adding "a" and then "b" equals adding "ab". This lets the digest of an output built up
// row by row be compared with DigestOf over the whole file read back. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended into the upper bits of the state.
void Digest::Add(std::string_view bytes) {
    for (const char c : bytes) {
        state_ ^= static_cast<unsigned char>(c);
        state_ *= 1099511628211ull;
    }
}

std::string CheckpointJsonName(const std::string& file) {
    return file + ".json";
}

// Any change to the keys or their order must be made in ParseCheckpointJson too, which reads them
// in this sequence. An empty list is fine: only blanks stand between its brackets, and Items skips
// those.
std::string CheckpointJson(const CheckpointState& state, std::uint64_t worldDigest) {
    std::string out = "{\n  \"format\": " + Quoted(kFormat) + ",\n";
    out += "  \"pass\": " + std::to_string(state.pass) + ",\n";
    out += "  \"in_fnv1a64\": " + Quoted(Hex(state.inDigest)) + ",\n";
    out += "  \"world_fnv1a64\": " + Quoted(Hex(worldDigest)) + ",\n";
    out += "  \"settings\": {";
    // The first entry gets only a line break; from the second on the separator starts with a
    // comma, so none trails the last entry.
    const char* separator = "\n    ";
    for (const auto& [key, value] : state.settings) {
        out += separator + Quoted(key) + ": " + Quoted(value);
        separator = ",\n    ";
    }
    out += "\n  },\n  \"outputs\": [";
    separator = "\n    ";
    for (const OutputMark& mark : state.outputs) {
        out += separator;
        out += "{\"option\": " + Quoted(mark.option) + ", \"file\": " + Quoted(mark.file) +
               ", \"bytes\": " + std::to_string(mark.bytes) +
               ", \"fnv1a64\": " + Quoted(Hex(mark.digest)) + "}";
        separator = ",\n    ";
    }
    out += "\n  ],\n  \"xyz_slots\": [";
    separator = "";
    for (const GravonIndex k : state.xyzSlots) {
        out += separator + std::to_string(k);
        separator = ", ";
    }
    const ConservationWatch::Memory& w = state.watch;
    out += "],\n  \"watch\": {\"started\": " + std::to_string(w.started ? 1 : 0) +
           ", \"law\": " + std::to_string(static_cast<int>(w.law)) +
           ", \"present\": " + std::to_string(w.present) +
           ", \"has_h0\": " + std::to_string(w.hasH0 ? 1 : 0) +
           ", \"h0\": " + Quoted(ExtendedBitsHex(w.h0)) + ", \"why\": " + Quoted(w.why) + "}\n}\n";
    return out;
}

CheckpointState ParseCheckpointJson(std::string_view text, std::uint64_t& worldDigest) {
    JsonReader json(text);
    CheckpointState state;
    json.Expect('{');
    // Demands this very key next, which is what fixes the order of the fields.
    const auto key = [&](const char* name) {
        if (json.String() != name) json.Fail();
        json.Expect(':');
    };
    key("format");
    // Checked before anything else is read, so a different format is reported as such and not as
    // damage further on.
    if (json.String() != kFormat) throw CheckpointError{"it was written by another version"};
    json.Expect(',');
    key("pass");
    const std::uint64_t pass = json.Number();
    // Checked in 64 bits, before the narrowing cast could turn a large number into a negative
    // pass.
    if (pass > INT32_MAX) json.Fail();
    state.pass = static_cast<std::int32_t>(pass);
    json.Expect(',');
    key("in_fnv1a64");
    state.inDigest = json.HexNumber();
    json.Expect(',');
    key("world_fnv1a64");
    worldDigest = json.HexNumber();
    json.Expect(',');
    key("settings");
    json.Items('{', '}', [&] {
        std::string name = json.String();
        json.Expect(':');
        state.settings[name] = json.String();
    });
    json.Expect(',');
    key("outputs");
    json.Items('[', ']', [&] {
        OutputMark mark;
        json.Expect('{');
        key("option");
        mark.option = json.String();
        json.Expect(',');
        key("file");
        mark.file = json.String();
        json.Expect(',');
        key("bytes");
        mark.bytes = json.Number();
        json.Expect(',');
        key("fnv1a64");
        mark.digest = json.HexNumber();
        json.Expect('}');
        state.outputs.push_back(std::move(mark));
    });
    json.Expect(',');
    key("xyz_slots");
    json.Items('[', ']', [&] {
        const std::uint64_t k = json.Number();
        // Gravons are numbered from 1, so 0 is refused as well as anything above GravonCount.
        if (k < 1 || k > GravonCount) json.Fail();
        state.xyzSlots.push_back(static_cast<GravonIndex>(k));
    });
    json.Expect(',');
    key("watch");
    json.Expect('{');
    ConservationWatch::Memory& w = state.watch;
    // Reads a named number from 0 to most. The bound is tested before the caller converts the
    // result, so the casts to bool, ForceLaw and int below only see values in range.
    const auto small = [&](const char* name, std::uint64_t most) {
        key(name);
        const std::uint64_t value = json.Number();
        if (value > most) json.Fail();
        return value;
    };
    w.started = small("started", 1) == 1;
    json.Expect(',');
    const auto law = small("law", static_cast<int>(ForceLaw::PES));
    w.law = static_cast<ForceLaw>(law);
    json.Expect(',');
    w.present = static_cast<int>(small("present", GravonCount));
    json.Expect(',');
    w.hasH0 = small("has_h0", 1) == 1;
    json.Expect(',');
    key("h0");
    if (!ExtendedFromBitsHex(json.String(), w.h0)) json.Fail();
    json.Expect(',');
    key("why");
    w.why = json.String();
    json.Expect('}');
    json.Expect('}');
    // Text after the closing brace also counts as damage.
    json.End();
    return state;
}

void WriteCheckpoint(const std::string& file, const WorldRecord& record,
                     const CheckpointState& state) {
    const std::string world = WorldBytes(record);
    const std::string json = CheckpointJson(state, DigestOf(world));
    // A kill between two of these steps leaves either the old pair, or the new
    // description with its world under the third name, which ReadCheckpoint
    // recognises by its digest.
    const std::string pending = PendingWorldName(file);
    // The world must be written before the description that carries its digest. The other way
    // round, a kill in between would leave a description that matches no world under either name.
    WriteWholeFile(pending, world.data(), world.size());
    WriteWholeFile(CheckpointJsonName(file), json.data(), json.size());
    if (::rename(pending.c_str(), file.c_str()) != 0) throw IOErrorFromErrno(errno, file);
}

std::optional<LoadedCheckpoint> ReadCheckpoint(const std::string& file) {
    const std::string jsonName = CheckpointJsonName(file);
    ReadableFile description = OpenForReading(jsonName);
    if (!description.fd.is_open()) {
        // No description means no checkpoint yet, and the run starts from IN, even if a world file
        // lies there. Any other error must throw: treated the same way, it would make the run
        // start over and open its outputs anew.
        if (description.err == ENOENT) return std::nullopt;
        throw CheckpointError{"'" + jsonName + "' cannot be read: " +
                              IOErrorFromErrno(description.err, jsonName).what()};
    }
    std::string text;
    bool whole = false;
    if (const int err = ReadAtMost(description.fd.get(), kMostInBytes, text, whole); err != 0) {
        throw CheckpointError{"'" + jsonName +
                              "' cannot be read: " + IOErrorFromErrno(err, jsonName).what()};
    }
    LoadedCheckpoint loaded;
    std::uint64_t worldDigest = 0;
    try {
        loaded.state = ParseCheckpointJson(text, worldDigest);
    } catch (const CheckpointError& e) {
        throw CheckpointError{"'" + jsonName + "': " + e.text};
    }
    // The usual name comes first. A leftover pending world from a kill before the description was
    // replaced is ignored here, because the old description still matches the old world.
    if (auto record = WorldWithDigest(file, worldDigest)) {
        loaded.record = *record;
        return loaded;
    }
    const std::string pending = PendingWorldName(file);
    if (auto record = WorldWithDigest(pending, worldDigest)) {
        // The run was killed just before it put the new world in place.
        if (::rename(pending.c_str(), file.c_str()) != 0) {
            throw CheckpointError{"'" + file + "': " + IOErrorFromErrno(errno, file).what()};
        }
        loaded.record = *record;
        return loaded;
    }
    throw CheckpointError{"'" + file + "' is not the world that '" + jsonName + "' describes"};
}

// Returns an empty string when the run may go on, otherwise the first difference found, worded for
// the user.
std::string CheckpointMismatch(const CheckpointState& saved, const CheckpointState& now,
                               std::int32_t steps) {
    if (saved.inDigest != now.inDigest) return "IN is not the world file it was made from";
    for (const auto& [option, value] : now.settings) {
        const auto it = saved.settings.find(option);
        const std::string before = it == saved.settings.end() ? "(none)" : it->second;
        if (before != value) {
            return option + " was " + (before.empty() ? "(none)" : before) + ", now " +
                   (value.empty() ? "(none)" : value);
        }
    }
    // The loop above only sees options of the present run; this one finds those that only the
    // checkpoint has.
    for (const auto& [option, value] : saved.settings) {
        if (!now.settings.contains(option)) return option + " was " + value + ", now (none)";
    }
    // Being exactly at the last pass is allowed: a checkpoint at pass 500 goes on with --steps
    // 500, with no passes left, but not with --steps 499.
    if (saved.pass > steps) {
        return "it is at pass " + std::to_string(saved.pass) + ", beyond --steps " +
               std::to_string(steps);
    }
    return "";
}

std::string ReadWholeRegularFile(const std::string& name) {
    ReadableFile file = OpenForReading(name);
    if (!file.fd.is_open()) {
        if (file.notAFile) throw IOError(kErrAccessDenied);
        throw IOErrorFromErrno(file.err, name);
    }
    std::string bytes;
    bool whole = false;
    if (const int err = ReadAtMost(file.fd.get(), kMostInBytes, bytes, whole); err != 0) {
        throw IOErrorFromErrno(err, name);
    }
    return bytes;
}

// Returns a descriptor placed at the end of the recorded bytes, owned by the caller. With a mark
// of 4096 bytes, a file of 5000 has its first 4096 checked and the other 904 cut off, while one of
// 4000 is refused. Contents that do not fit the checkpoint throw CheckpointError and failed system
// calls mostly IOError; the Runner gives the two different exit statuses.
FileDescriptor ReopenCutBack(const OutputMark& mark) {
    const std::string what = mark.option + " file '" + mark.file + "'";
    // A device such as /dev/null keeps nothing to cut back.
    if (struct stat st{}; ::stat(mark.file.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
        return OpenForStreaming(mark.file);
    }
    ReadableFile file = OpenForReading(mark.file);
    if (!file.fd.is_open()) {
        throw CheckpointError{what + " cannot be read back: " +
                              (file.notAFile
                                   ? IOErrorReport(kErrAccessDenied)
                                   : std::string(IOErrorFromErrno(file.err, mark.file).what()))};
    }
    if (file.size < mark.bytes) throw CheckpointError{what + " is shorter than at the checkpoint"};
    std::string bytes;
    bool whole = false;
    if (const int err = ReadAtMost(file.fd.get(), mark.bytes, bytes, whole); err != 0) {
        throw IOErrorFromErrno(err, mark.file);
    }
    // Compared before the file is opened for writing, so a file that was replaced or edited since
    // is refused with its contents untouched.
    if (bytes.size() != mark.bytes || DigestOf(bytes) != mark.digest) {
        throw CheckpointError{what + " no longer holds what the run had written"};
    }
    // Without O_TRUNC, which would throw away the rows just checked. O_NONBLOCK keeps the open
    // itself from waiting, as it would on a pipe without a reader.
    FileDescriptor fd(::open(mark.file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.is_open()) throw IOErrorFromErrno(errno, mark.file);
    // Back to blocking writes, as OpenForStreaming leaves its files.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // A fresh descriptor starts at offset 0, and without O_APPEND the first new rows would
    // overwrite the old ones. Seeking after the cut puts it at mark.bytes.
    if (::ftruncate(fd.get(), static_cast<off_t>(mark.bytes)) != 0 ||
        ::lseek(fd.get(), 0, SEEK_END) < 0) {
        throw IOErrorFromErrno(errno, mark.file);
    }
    return fd;
}

}  // namespace korvelan
