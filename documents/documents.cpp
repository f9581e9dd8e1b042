// SPDX-License-Identifier: MIT
// Document names, the start file and commentary files.
#include "documents/documents.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "documents/file_io.h"
#include "documents/io_error.h"

namespace korvelan {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid())) return user->pw_dir;
    return ".";
}

// Offsets at which the characters of a UTF-8 text begin. A byte that does not
// start a valid sequence counts as one character, so every byte belongs to one.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        bool valid = i + length <= text.size();
        for (std::size_t j = 1; valid && j < length; ++j) {
            valid = (static_cast<unsigned char>(text[i + j]) & 0xC0) == 0x80;
        }
        i += valid ? length : 1;
    }
    return starts;
}

}  // namespace

std::string StartFilePath() {
    // Relative values are invalid for the XDG variables and are ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string folder =
        (state != nullptr && state[0] == '/') ? std::string(state) : HomeFolder() + "/.local/state";
    return folder + "/korvelan/Start.twom";
}

std::string ParseStartName(const std::string& bytes) {
    std::string name;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\x1A') break;
        if (c == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') break;
            continue;
        }
        name += c;
    }
    return name;
}

bool ReadStartFile(std::string& startName) {
    const std::string path = StartFilePath();
    ReadableFile file = OpenForReading(path);
    if (file.notAFile) throw IOError(kErrAccessDenied);
    if (!file.fd.is_open()) return false;
    // A name is a path, so a first line longer than PATH_MAX bytes names no
    // file; reading no further keeps a huge start file from filling memory.
    std::string bytes;
    bool whole = false;
    if (const int err = ReadAtMost(file.fd.get(), PATH_MAX, bytes, whole); err != 0) {
        throw IOErrorFromErrno(err);
    }
    if (!whole && bytes.find_first_of("\n\x1A") == std::string::npos) {
        throw IOError(kErrInvalidFilename);
    }
    startName = ParseStartName(bytes);
    return true;
}

void CreateEmptyStartFile() {
    WriteStartFile(std::string());
}

void WriteStartFile(const std::string& startName) {
    const std::string path = StartFilePath();
    CreateFolders(FolderOf(path));
    WriteWholeFile(path, startName.data(), startName.size());
}

std::string CommentFileName(const std::string& name) {
    // Characters, not bytes: cutting bytes could split a character of a UTF-8 name.
    const std::vector<std::size_t> starts = CharacterStarts(name);
    const std::size_t keep = starts.size() <= 3 ? name.size() : starts[starts.size() - 4];
    return name.substr(0, keep) + ".txt";
}

bool ReadTextFile(const std::string& name, std::string& bytes) {
    ReadableFile file = OpenForReading(name);
    if (file.notAFile) throw IOError(kErrAccessDenied);
    if (!file.fd.is_open()) return false;
    // Too large to load: refused as a whole, not cut.
    if (file.size > kTextFileLimit) throw IOError(kErrAccessDenied);
    std::string content;
    bool whole = false;
    if (const int err = ReadAtMost(file.fd.get(), kTextFileLimit, content, whole); err != 0) {
        throw IOErrorFromErrno(err);
    }
    // It grew while being read.
    if (!whole) throw IOError(kErrAccessDenied);
    bytes = std::move(content);
    return true;
}

void WriteTextFile(const std::string& name, const std::string& bytes) {
    WriteWholeFile(name, bytes.data(), bytes.size());
}

}  // namespace korvelan
