// Whole-file writes through a temporary file and a rename.
#include "documents/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "documents/io_error.h"

namespace korvelan {

namespace {

int g_failNextWrite = 0;

// Closes on every path out, keeping the first close error for those who ask.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // 0, or the errno of a failed close (delayed write errors show up here).
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// 0, or the errno of the failing write.
int WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    if (g_failNextWrite != 0) {
        const int err = g_failNextWrite;
        g_failNextWrite = 0;
        const std::size_t half = size / 2;
        if (half > 0 && ::write(fd, bytes, half) < 0) return errno;
        return err;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

std::string BaseOf(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Devices, pipes and files in folders we may not create files in.
void WriteInPlace(const std::string& name, const void* bytes, std::size_t size, bool regular) {
    FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) throw IOErrorFromErrno(errno, name);
    int err = WriteAll(fd.get(), static_cast<const unsigned char*>(bytes), size);
    if (err == 0 && regular && ::fsync(fd.get()) != 0) err = errno;
    if (err == 0) err = fd.close();
    if (err != 0) throw IOErrorFromErrno(err, name);
}

// Opens a new, unused file beside `target`; the umask applies as for any new file.
int CreateTemporary(const std::string& target, std::string& tempName) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    // Keep the temporary's name within the length limit of a file name.
    const std::string base = BaseOf(target).substr(0, 200);
    const std::string prefix = FolderOf(target) + "/." + base + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned tag = random() ^ (counter++ * 0x9E3779B9u);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x~", tag);
        tempName = prefix + suffix;
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void FailNextWriteForTesting(int err) {
    g_failNextWrite = err;
}

std::string FolderOf(const std::string& name) {
    const auto slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
}

void CreateFolders(const std::string& folder) {
    struct stat st;
    if (folder.empty() || ::stat(folder.c_str(), &st) == 0) return;
    const std::string parent = FolderOf(folder);
    if (parent != folder) CreateFolders(parent);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw IOErrorFromErrno(errno, folder);
    }
}

void WriteWholeFile(const std::string& name, const void* bytes, std::size_t size) {
    if (name.empty()) throw IOError(kErrInvalidFilename);

    std::string target = name;
    struct stat old {};
    const bool exists = ::stat(name.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) throw IOErrorFromErrno(errno, name);
    if (exists) {
        if (S_ISDIR(old.st_mode)) throw IOError(kErrAccessDenied);
        // Replacing a file is not writing it: a read-only file stays refused.
        if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
            throw IOErrorFromErrno(errno, name);
        }
        if (!S_ISREG(old.st_mode)) return WriteInPlace(name, bytes, size, false);
        // Through a symbolic link, replace the file it names, not the link.
        if (char* resolved = ::realpath(name.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }

    std::string tempName;
    FileDescriptor fd(CreateTemporary(target, tempName));
    if (fd.get() < 0) {
        const int err = errno;
        // A writable file in a folder that takes no new files is still written.
        if (exists && (err == EACCES || err == EPERM)) {
            return WriteInPlace(target, bytes, size, true);
        }
        throw IOErrorFromErrno(err, name);
    }

    int err = 0;
    if (exists) {
        // Only root can give the file back to another owner; others keep theirs.
        // The owner first: a change of owner clears set-id bits that the mode restores.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
        }
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) err = errno;
    }
    if (err == 0) err = WriteAll(fd.get(), static_cast<const unsigned char*>(bytes), size);
    if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
    if (err == 0) err = fd.close();
    if (err == 0 && ::rename(tempName.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tempName.c_str());
        throw IOErrorFromErrno(err, name);
    }

    // Make the rename itself durable; a failure here loses nothing already written.
    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace korvelan
