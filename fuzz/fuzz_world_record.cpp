// SPDX-License-Identifier: MIT
// libFuzzer entry: any bytes as a world file, then a few passes of each law.
#include "fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvelan::fuzz::WorldRecordBody(data, size);
    return 0;
}
