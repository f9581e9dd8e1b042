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
}

}  // namespace korvelan
