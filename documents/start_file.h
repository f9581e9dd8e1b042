// SPDX-License-Identifier: MIT
// The start file, which names the world to open at the next start.
#pragma once

#include <string>

namespace korvelan {

// The start file: $XDG_STATE_HOME/korvelan/Start.twom, or
// ~/.local/state/korvelan/Start.twom when XDG_STATE_HOME is unset, empty or
// not an absolute path.
std::string StartFilePath();

// Reads the start file's name: bytes up to the first line feed (a carriage
// return before it dropped), lone carriage returns skipped, byte 26 ends it.
// Only the first line is read, and no more than a path can be long. False
// when the file cannot be opened (missing, a folder, no read access). Throws
// IOError for a start file that is no file ("File access denied": a fifo, a
// device), a failed read, and a first line longer than any path ("Invalid
// filename").
[[nodiscard]] bool ReadStartFile(std::string& startName);
// Same rules on bytes already read; used by the reader and the fuzzer.
std::string ParseStartName(const std::string& bytes);

// Creates the start file empty (missing folders too). Throws IOError.
// Same as WriteStartFile("").
void CreateEmptyStartFile();

// The whole start file := startName, no line end; missing folders are
// created. Atomic (see WriteWholeFile); throws IOError.
void WriteStartFile(const std::string& startName);

}  // namespace korvelan
