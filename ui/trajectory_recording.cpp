// SPDX-License-Identifier: MIT
#include "ui/trajectory_recording.h"

#include <cerrno>

#include "documents/file_io.h"
#include "documents/io_error.h"

namespace korvelan {

// Streams selected passes of a run to a file as trajectory frames. The constructor opens the file
// and writes the first frame, Pass adds one at each multiple of the interval counted from there,
// and Close ends the stream and reports a late failure. A null file_ means closed: Write then does
// nothing and the destructor has nothing to release.
TrajectoryRecording::TrajectoryRecording(const std::string& fileName, std::int32_t every,
                                         const World& world, std::int32_t pass,
                                         const StepSettings& settings)
    : fileName_(fileName), every_(every), firstPass_(pass), trajectory_(world) {
    FileDescriptor fd = OpenForStreaming(fileName);
    file_ = ::fdopen(fd.get(), "w");
    if (file_ == nullptr) throw IOErrorFromErrno(errno, fileName);
    // The stream owns the descriptor only once fdopen has succeeded, so fd gives it up here and
    // not earlier.
    fd.release();
    Write(world, pass, settings);
}

TrajectoryRecording::~TrajectoryRecording() {
    if (file_ != nullptr) std::fclose(file_);
}

void TrajectoryRecording::Pass(const World& world, std::int32_t pass,
                               const StepSettings& settings) {
    // Counted in unsigned, as the pass count wraps.
    const auto since = static_cast<std::uint32_t>(pass) - static_cast<std::uint32_t>(firstPass_);
    // With a first pass of 100 and an interval of 20, pass 140 is written and 150 is not. The
    // interval must not be zero.
    if (since % static_cast<std::uint32_t>(every_) == 0) Write(world, pass, settings);
}

void TrajectoryRecording::Write(const World& world, std::int32_t pass,
                                const StepSettings& settings) {
    if (file_ == nullptr) return;
    const std::string frame = trajectory_.Frame(world, pass, settings);
    // Each frame reaches the file at once: a user may watch it grow, and a
    // crash keeps what was recorded.
    if (std::fwrite(frame.data(), 1, frame.size(), file_) != frame.size() ||
        std::fflush(file_) != 0) {
        throw IOErrorFromErrno(errno != 0 ? errno : EIO, fileName_);
    }
    ++frames_;
}

void TrajectoryRecording::Close() {
    if (file_ == nullptr) return;
    // Read before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file_) != 0;
    const int rc = std::fclose(file_);
    const int err = errno;
    // Cleared before the throw, so the destructor does not close the stream a second time.
    file_ = nullptr;
    if (failed || rc != 0) throw IOErrorFromErrno(err != 0 ? err : EIO, fileName_);
}

}  // namespace korvelan
