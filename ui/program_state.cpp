// The program-wide state.
#include "ui/program_state.h"

namespace korvelan {

ProgramState& State() {
    static ProgramState state;
    return state;
}

void ResetState() {
    State() = ProgramState{};
}

}  // namespace korvelan
