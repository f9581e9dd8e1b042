// SPDX-License-Identifier: MIT
// Seams for the tests of WriteWholeFile. Only tests include this header; the
// program never calls these.
#pragma once

#include <functional>

namespace korvelan {

// The next data write of WriteWholeFile stores half of its bytes, then calls
// `hook`; a nonzero result fails the write with that errno, as a full disk
// would, and 0 lets it go on. A test's child process can kill itself there.
void InterruptNextWriteForTesting(std::function<int()> hook);

// The same with a hook that returns `err`.
void FailNextWriteForTesting(int err);

// False makes WriteWholeFile take the named temporary file, as it does on a
// file system without unnamed ones; true (the default) goes back.
void UseUnnamedTemporaryForTesting(bool use);

}  // namespace korvelan
