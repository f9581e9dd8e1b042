// SPDX-License-Identifier: MIT
// korvelan-run's checkpoints: the world and the run's state, written now and
// then so that a run killed on the way (a cluster's time limit, a reboot)
// resumes with the same command line and ends with the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "core/world.h"
#include "documents/file_io.h"
#include "documents/world_record.h"

namespace korvelan {

// A 64-bit FNV-1a digest, kept up to date as bytes are written, so a
// checkpoint never reads a long output back.
class Digest {
public:
    void Add(std::string_view bytes);
    std::uint64_t Value() const { return state_; }
    void Restore(std::uint64_t state) { state_ = state; }

private:
    std::uint64_t state_ = 14695981039346656037ull;
};

// How far an output had been written when the checkpoint was made.
struct OutputMark {
    std::string option;  // "--csv", "--diagnostics", "--xyz"
    std::string file;
    std::uint64_t bytes = 0;
    std::uint64_t digest = 0;
};

struct CheckpointState {
    std::int32_t pass = 0;
    std::uint64_t inDigest = 0;  // of the whole IN file
    // The options that shape the outputs, as text; a resume must give the same.
    std::map<std::string, std::string> settings;
    std::vector<OutputMark> outputs;
    std::vector<GravonIndex> xyzSlots;
    ConservationWatch::Memory watch;  // for --diagnostics' energy_drift and conserved
};

// A checkpoint that does not fit this run, or cannot be used; what() says why.
struct CheckpointError {
    std::string text;
};

// The checkpoint's description file, beside the world file.
std::string CheckpointJsonName(const std::string& file);

// Writes `record` as the world file `file` and the state as `file`.json, each
// atomically, in an order that a kill at any moment leaves one whole pair
// behind (the world first under a third name, which a resume puts in place).
// Throws IOError.
void WriteCheckpoint(const std::string& file, const WorldRecord& record,
                     const CheckpointState& state);

struct LoadedCheckpoint {
    CheckpointState state;
    WorldRecord record{};
};

// nullopt when there is no checkpoint yet (no `file`.json). Throws
// CheckpointError for one that cannot be read or whose world is not the one
// it describes.
std::optional<LoadedCheckpoint> ReadCheckpoint(const std::string& file);

// "" when `now` may resume from `saved`, else what differs.
std::string CheckpointMismatch(const CheckpointState& saved, const CheckpointState& now,
                               std::int32_t steps);

// The whole content of a regular file, for IN's digest. Throws IOError.
std::string ReadWholeRegularFile(const std::string& name);

// Opens an output again for a resumed run, cut back to the bytes the
// checkpoint counted, after checking that those bytes are the ones it wrote.
// Throws CheckpointError or IOError.
FileDescriptor ReopenCutBack(const OutputMark& mark);

// Compact JSON, exposed for its tests.
std::string CheckpointJson(const CheckpointState& state, std::uint64_t worldDigest);
CheckpointState ParseCheckpointJson(std::string_view text, std::uint64_t& worldDigest);

}  // namespace korvelan
