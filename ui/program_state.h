// SPDX-License-Identifier: MIT
// The program-wide state the windows work on: one world, one view, the two
// document names and the window-side flags. Alive from start to exit.
#pragma once

#include <cstdint>
#include <string>

#include "core/world.h"
#include "documents/document_names.h"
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
    // The world as the document last had it (opened or saved), for Revert to
    // tell whether there is work to lose: its packed bytes and pass count.
    std::string keptWorld;
    std::int32_t keptPass = 0;
    bool keptBySave = false;
};

// The world as it stands is the document's own: just opened (bySave false)
// or just written to it.
void KeepWorld(bool bySave);
// What Revert would discard: the passes made since the world was kept, and
// whether it differs from what was kept.
struct UnkeptWork {
    std::int64_t passes = 0;
    bool changed = false;
};
UnkeptWork WorkSinceKept();

ProgramState& State();
// What the document operations work on: the world, the names, the record buffer.
Session CurrentSession();
// Back to the zero state of program start, the record buffer included (tests
// use this between cases).
void ResetState();

}  // namespace korvelan
