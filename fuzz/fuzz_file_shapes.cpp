// SPDX-License-Identifier: MIT
// libFuzzer entry: a fifo, a device, a folder or a huge file where a world,
// the start file or a commentary should be.
#include "fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvelan::fuzz::FileShapeBody(data, size);
    return 0;
}
