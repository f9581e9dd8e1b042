// SPDX-License-Identifier: MIT
// Document names, the start file and commentary files.
#pragma once

#include <cstddef>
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
