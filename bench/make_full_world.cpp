// SPDX-License-Identifier: MIT
// Writes the benchmarks' full world (48 gravons, each with its own A and B) as
// a world file, for measurements that run korvelan-run itself.
#include <cstdio>
#include <exception>

#include "bench_worlds.h"
#include "documents/session.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.gwo\n", argv[0]);
        return 2;
    }
    try {
        korvelan::World world = korvelan::bench::FullWorld(korvelan::bench::Parameters::Mixed);
        korvelan::DocumentNames names;
        korvelan::WorldRecord record{};
        korvelan::WriteWorld({world, names, record}, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
