// SPDX-License-Identifier: MIT
// korvelan-make-samples FOLDER: writes the sample worlds and their commentaries.
#include <cstdio>
#include <exception>

#include "generators/samples.h"

// Writes each of the SampleWorlds into the folder given as the single argument. The first
// exception ends the run with status 1 and leaves earlier samples in place; wrong usage returns 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: korvelan-make-samples FOLDER\n", stderr);
        return 2;
    }
    try {
        for (const korvelan::SampleWorld& sample : korvelan::SampleWorlds()) {
            korvelan::WriteSample(sample, argv[1]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelan-make-samples: %s\n", e.what());
        return 1;
    }
    return 0;
}
