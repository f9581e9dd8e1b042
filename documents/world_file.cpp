// Moving the record buffer to and from world files.
#include "documents/world_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "documents/file_io.h"
#include "documents/io_error.h"

namespace korvelan {

namespace {

// The errno a world of this kind of file gets: 0 for a regular file. Anything
// else is refused as a folder is ("File access denied"): a fifo would wait for
// a writer, and a device has no first record.
int KindError(const struct stat& st) {
    return S_ISREG(st.st_mode) ? 0 : EISDIR;
}

// Read access is enough: shipped sample worlds are read-only and must open.
std::FILE* OpenForReading(const std::string& name, int& err) {
    if (name.empty()) {
        err = ENOENT;
        return nullptr;
    }
    // Looked at before opening, since opening a device can act on it; the open
    // does not wait either, in case the name changed in between.
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && (err = KindError(st)) != 0) return nullptr;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return nullptr;
    }
    err = ::fstat(fd, &st) != 0 ? errno : KindError(st);
    if (err != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        err = errno;
        ::close(fd);
    }
    return file;
}

}  // namespace

bool OpenWorldFileForReading(const std::string& name, OpenWorldFile& file,
                             std::optional<IOError>* failure) {
    int err = 0;
    file.file_.reset(OpenForReading(name, err));
    if (!file.is_open() && failure) failure->emplace(IOErrorFromErrno(err, name));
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
