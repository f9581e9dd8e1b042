// SPDX-License-Identifier: MIT
// Trajectories in the extended XYZ format that ASE, OVITO, VMD and MDAnalysis
// read: one frame per recorded pass, a constant count of lines per frame.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/step.h"
#include "core/world.h"

namespace korvelan {

// Writes the frames of one run. The slots present when recording starts make
// every frame, in slot order, so the count never changes; a slot whose gravon
// was annihilated keeps its line with its last values and alive = F.
class XyzTrajectory {
public:
    // The slots present in `first`.
    explicit XyzTrajectory(const World& first);
    // Slots chosen earlier, as a resumed run takes them from its checkpoint.
    explicit XyzTrajectory(std::vector<GravonIndex> chosen) : slots_(std::move(chosen)) {}

    const std::vector<GravonIndex>& Slots() const { return slots_; }

    // One frame: the count, the comment line with the run's settings, a line
    // per slot. Numbers carry 21 significant digits with '.', whatever the locale.
    void WriteFrame(std::ostream& out, const World& world, std::int32_t pass,
                    const StepSettings& settings) const;
    std::string Frame(const World& world, std::int32_t pass, const StepSettings& settings) const;

private:
    std::vector<GravonIndex> slots_;
};

}  // namespace korvelan
