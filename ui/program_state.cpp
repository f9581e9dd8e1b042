// SPDX-License-Identifier: MIT
// The program-wide state.
#include "ui/program_state.h"

#include "documents/world_record.h"

namespace korvelan {

ProgramState& State() {
    static ProgramState state;
    return state;
}

Session CurrentSession() {
    ProgramState& state = State();
    return Session{state.world, state.names, RecordBuffer()};
}

namespace {

std::string PackedWorld() {
    WorldRecord record = RecordBuffer();
    PackWorld(State().world, record);
    return std::string(record.begin(), record.end());
}

}  // namespace

void KeepWorld(bool bySave) {
    ProgramState& state = State();
    state.keptWorld = PackedWorld();
    state.keptPass = state.world.StepCount;
    state.keptBySave = bySave;
}

UnkeptWork WorkSinceKept() {
    const ProgramState& state = State();
    UnkeptWork work;
    work.passes = std::int64_t{state.world.StepCount} - state.keptPass;
    work.changed = PackedWorld() != state.keptWorld;
    return work;
}

void ResetState() {
    State() = ProgramState{};
    // Save keeps the buffer's gap bytes: a fresh start has none from before.
    RecordBuffer().fill(0);
}

}  // namespace korvelan
