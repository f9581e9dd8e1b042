// SPDX-License-Identifier: MIT
// The program-wide state the windows work on: one world, one view, the two
// document names and the window-side flags. Alive from start to exit.
#pragma once

#include "core/world.h"
#include "documents/documents.h"
#include "documents/session.h"
#include "view/view_state.h"

namespace korvelan {

struct ProgramState {
    World world;
    ViewState view;
    DocumentNames names;
    bool listVelocities = false;  // main listing shows velocities
    bool editVelocities = false;  // editor grid shows velocities
    bool commentChanged = false;
    bool commentSingleByte = false;  // the commentary file is not UTF-8
};

ProgramState& State();
// What the document operations work on: the world, the names, the record buffer.
Session CurrentSession();
// Back to the zero state of program start, the record buffer included (tests
// use this between cases).
void ResetState();

}  // namespace korvelan
