// SPDX-License-Identifier: MIT
// The sample worlds shipped with the program, built by our own code and written
// by korvelan-make-samples at build time.
#pragma once

#include <span>
#include <string>

#include "core/world.h"

namespace korvelan {

struct SampleWorld {
    const char* fileName;    // e.g. "ring.gwo"
    void (*build)(World&);   // fills a zero world
    const char* commentary;  // written beside the world file
};

// easy-square.gwo, ring.gwo, annihilating-pair.gwo.
std::span<const SampleWorld> SampleWorlds();

// Writes the sample's world file and its commentary file into folder (which must
// exist); returns the world file's path. Throws IOError.
std::string WriteSample(const SampleWorld& sample, const std::string& folder);

}  // namespace korvelan
