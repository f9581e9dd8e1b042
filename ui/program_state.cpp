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

void ResetState() {
    State() = ProgramState{};
    // Save keeps the buffer's gap bytes: a fresh start has none from before.
    RecordBuffer().fill(0);
}

}  // namespace korvelan
