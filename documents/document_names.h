// SPDX-License-Identifier: MIT
// The two document names: where the world is saved, and what the start file keeps.
#pragma once

#include <string>

namespace korvelan {

// The file the world is saved to, and the name kept in the start file.
struct DocumentNames {
    std::string DocumentName;
    std::string StartName;
    // The world was read from DocumentName or written to it, so Save may write
    // there without asking. False for a built figure standing in for a world
    // that could not be read: its name is not a place the user chose.
    bool HasDocument = false;
};

}  // namespace korvelan
