// SPDX-License-Identifier: MIT
// libFuzzer entry: any bytes as a start file and as a document name.
#include "fuzz/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvelan::fuzz::StartFileBody(data, size);
    return 0;
}
