// SPDX-License-Identifier: MIT
// Moving the record buffer to and from world files.
#include "documents/world_file.h"

#include <cerrno>

#include "documents/file_io.h"
#include "documents/io_error.h"

namespace korvelan {

namespace {

// Read access is enough: shipped sample worlds are read-only and must open.
// Anything but a regular file is refused ("File access denied"): a fifo would
// wait for a writer, and a device has no first record.
std::FILE* OpenForRecords(const std::string& name, std::optional<IOError>& failure) {
    ReadableFile file = OpenForReading(name);
    if (file.notAFile) {
        failure.emplace(kErrAccessDenied);
        return nullptr;
    }
    if (!file.fd.is_open()) {
        failure.emplace(IOErrorFromErrno(file.err, name));
        return nullptr;
    }
    std::FILE* stream = ::fdopen(file.fd.get(), "rb");
    if (stream == nullptr) {
        failure.emplace(IOErrorFromErrno(errno, name));
        return nullptr;
    }
    file.fd.release();
    return stream;
}

}  // namespace

bool OpenWorldFileForReading(const std::string& name, OpenWorldFile& file,
                             std::optional<IOError>* failure) {
    std::optional<IOError> why;
    file.file_.reset(OpenForRecords(name, why));
    if (!file.is_open() && failure) *failure = std::move(why);
    return file.is_open();
}

void ReadWorldRecord(OpenWorldFile& file, WorldRecord& record) {
    std::FILE* f = file.file_.get();
    const std::size_t got = std::fread(record.data(), 1, record.size(), f);
    const int err = std::ferror(f) ? errno : 0;
    file.file_.reset();
    if (got == record.size()) return;
    if (err != 0) throw IOErrorFromErrno(err);
    throw IOError(kErrReadBeyondEnd);
}

void ReadWorldFile(const std::string& name, WorldRecord& record) {
    OpenWorldFile file;
    std::optional<IOError> failure;
    if (!OpenWorldFileForReading(name, file, &failure)) throw *failure;
    ReadWorldRecord(file, record);
}

void WriteWorldFile(const std::string& name, const WorldRecord& record) {
    WriteWholeFile(name, record.data(), record.size());
}

}  // namespace korvelan
