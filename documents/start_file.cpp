// SPDX-License-Identifier: MIT
// The start file, which names the world to open at the next start.
#include "documents/start_file.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace korvelan
