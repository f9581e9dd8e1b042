// SPDX-License-Identifier: MIT
// Moving the record buffer to and from world files.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "documents/io_error.h"
#include "documents/world_record.h"

namespace korvelan {

// Step one of reading: an open world file. Read-only files open too, so shipped
// sample worlds can be read.
class OpenWorldFile {
public:
    OpenWorldFile() = default;
    bool is_open() const { return file_ != nullptr; }

private:
    friend bool OpenWorldFileForReading(const std::string&, OpenWorldFile&,
                                        std::optional<IOError>*);
    friend void ReadWorldRecord(OpenWorldFile&, WorldRecord&);
    friend void ReadWorldFile(const std::string&, WorldRecord&);
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

// Step one: false when the file does not exist or cannot be opened, with the
// failure in `failure` when asked for; callers decide whether it is reported.
// Only a regular file opens, without ever waiting: a folder, a fifo, a device
// or a socket gives "File access denied".
[[nodiscard]] bool OpenWorldFileForReading(const std::string& name, OpenWorldFile& file,
                                           std::optional<IOError>* failure = nullptr);

// Step two: reads the first 3912 bytes into the record and closes the file;
// further bytes are ignored. Throws IOError(100) for a shorter file; the bytes
// read stay in the record.
void ReadWorldRecord(OpenWorldFile& file, WorldRecord& record);

// Both steps, step one's failure thrown as IOError.
void ReadWorldFile(const std::string& name, WorldRecord& record);

// Writes the record as the whole file: to a temporary file beside it, flushed
// and renamed over the target, so a failed write leaves the old file whole
// (see WriteWholeFile). Throws IOError.
void WriteWorldFile(const std::string& name, const WorldRecord& record);

}  // namespace korvelan
