// SPDX-License-Identifier: MIT
// The commentary file beside a world: its name, and its text read and written
// whole.
#include "documents/commentary_file.h"

#include <vector>

#include "documents/file_io.h"
#include "documents/io_error.h"

namespace korvelan {

namespace {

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
