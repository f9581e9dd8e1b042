// SPDX-License-Identifier: MIT
// Run > Record Trajectory...: the frames of the window's passes written to an
// extended XYZ file while the item is checked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/step.h"
#include "core/world.h"
#include "documents/exports/xyz_trajectory.h"

namespace korvelan {

class TrajectoryRecording {
public:
    // Opens `fileName` (created or truncated) and writes the world as it
    // stands at `pass` as the first frame. Throws IOError.
    TrajectoryRecording(const std::string& fileName, std::int32_t every, const World& world,
                        std::int32_t pass, const StepSettings& settings);
    ~TrajectoryRecording();
    TrajectoryRecording(const TrajectoryRecording&) = delete;
    TrajectoryRecording& operator=(const TrajectoryRecording&) = delete;

    // After a pass: a frame when it is a K-th one since the first. Throws IOError.
    void Pass(const World& world, std::int32_t pass, const StepSettings& settings);
    // Flushes and closes; the error of a write that failed late. Throws IOError.
    void Close();

    const std::string& FileName() const { return fileName_; }
    std::int32_t Every() const { return every_; }
    std::int64_t Frames() const { return frames_; }

private:
    void Write(const World& world, std::int32_t pass, const StepSettings& settings);

    std::string fileName_;
    std::int32_t every_;
    std::int32_t firstPass_;
    std::int64_t frames_ = 0;
    XyzTrajectory trajectory_;
    std::FILE* file_ = nullptr;
};

}  // namespace korvelan
