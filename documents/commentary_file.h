// SPDX-License-Identifier: MIT
// The commentary file beside a world: its name, and its text read and written
// whole.
#pragma once

#include <cstddef>
#include <string>

namespace korvelan {

// The name less its last four characters, plus ".txt" ("Ring.gwo" -> "Ring.txt",
// "ThetraSpiral" -> "ThetraSp.txt", "/w/Ring" -> "/w/.txt"); a name of three
// characters or fewer loses nothing ("ab" -> "ab.txt"). Characters are UTF-8
// code points, so no character is cut in half; a byte that is not valid UTF-8
// counts as one character.
std::string CommentFileName(const std::string& name);

// The largest text file that is read (a commentary): far more than a memo is
// for, and little enough to hold in memory.
inline constexpr std::size_t kTextFileLimit = std::size_t{16} << 20;

// Whole file content as bytes (UTF-8 expected, any bytes kept). False when the
// file cannot be opened (missing, a folder, no read access). Throws IOError
// for a name that is no file (a fifo, a device) or a file larger than
// kTextFileLimit ("File access denied"), and for a failed read. `bytes` is
// unchanged unless the file was read.
[[nodiscard]] bool ReadTextFile(const std::string& name, std::string& bytes);

// Writes bytes as the whole file, atomically. Throws IOError.
void WriteTextFile(const std::string& name, const std::string& bytes);

}  // namespace korvelan
