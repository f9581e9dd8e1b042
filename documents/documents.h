// Document names, the start file and commentary files.
#pragma once

#include <string>

namespace korvelan {

// The file the world is saved to, and the name kept in the start file.
struct DocumentNames {
    std::string DocumentName;
    std::string StartName;
};

// The start file: $XDG_STATE_HOME/korvelan/Start.twom, or
// ~/.local/state/korvelan/Start.twom when XDG_STATE_HOME is unset.
std::string StartFilePath();

// Reads the start file's name: bytes up to the first line feed (a carriage
// return before it dropped), lone carriage returns skipped, byte 26 ends it.
// False when the file cannot be opened.
[[nodiscard]] bool ReadStartFile(std::string& startName);
// Same rules on bytes already read; used by the reader and the fuzzer.
std::string ParseStartName(const std::string& bytes);

// Creates the start file empty (missing folders too). Throws IOError.
void CreateEmptyStartFile();

// The whole start file := startName, no line end. Atomic; throws IOError.
void WriteStartFile(const std::string& startName);

// The name less its last four characters, plus ".txt" ("Ring.gwo" -> "Ring.txt",
// "ThetraSpiral" -> "ThetraSp.txt", "ab" -> "ab.txt").
std::string CommentFileName(const std::string& name);

// Whole file content as bytes (UTF-8 expected, any bytes kept). False when the
// file cannot be opened for reading.
[[nodiscard]] bool ReadTextFile(const std::string& name, std::string& bytes);

// Writes bytes as the whole file, atomically. Throws IOError.
void WriteTextFile(const std::string& name, const std::string& bytes);

}  // namespace korvelan
