// SPDX-License-Identifier: MIT
// Whole-file writes through a temporary file and a rename; opens that never wait.
#include "documents/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "documents/file_io_testing.h"
#include "documents/io_error.h"

namespace korvelan {

namespace {

std::function<int()> g_interruptNextWrite;
// A temporary file this old belongs to no save still in progress.
constexpr std::time_t kLeftoverAgeSeconds = 60;
bool g_useUnnamedTemporary = true;

}  // namespace

int WriteFully(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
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

namespace {

int WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    if (g_interruptNextWrite) {
        const std::function<int()> hook = std::exchange(g_interruptNextWrite, nullptr);
        const std::size_t half = size / 2;
        if (const int err = WriteFully(fd, bytes, half); err != 0) return err;
        if (const int err = hook(); err != 0) return err;
        bytes += half;
        size -= half;
    }
    return WriteFully(fd, bytes, size);
}

// Once a file is known to be what it should be, it is read and written as
// usual: a terminal, say, takes bytes at its own pace.
void ClearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Two writes mix their bytes in one file; writes to a device such as /dev/null
// do not meet in a file.
bool SameWrittenFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && !S_ISCHR(a.st_mode);
}

// Kinds of file a write may go to: regular files, and devices such as /dev/null.
bool WritableKind(mode_t mode) {
    return S_ISREG(mode) || S_ISCHR(mode);
}

std::string BaseOf(const std::string& name) {
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The file a write to `name` lands in: symbolic links followed, also a last
// one that names a file not there yet, as an open that creates would. False,
// with errno, for a loop or a link too long to read.
bool FollowLinks(const std::string& name, std::string& target) {
    target = name;
    // The kernel's own limit on links followed in one lookup.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link);
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) == sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string to(link, static_cast<std::size_t>(n));
        target = to[0] == '/' ? to : FolderOf(target) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

// A fresh name beside `target` for a temporary file, hidden and marked with ~.
std::string TemporaryName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    static std::random_device random;
    // Keep the temporary's name within the length limit of a file name.
    const std::string base = BaseOf(target).substr(0, 200);
    const unsigned tag = random() ^ (counter++ * 0x9E3779B9u);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x~", tag);
    return FolderOf(target) + "/." + base + "." + suffix;
}

// Opens a new, named file beside `target`; the umask applies as for any new file.
int CreateNamedTemporary(const std::string& target, std::string& tempName) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = TemporaryName(target);
        const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Opens an unnamed file in the folder of `target`, which vanishes with the
// process unless it is linked. -1 with errno; EOPNOTSUPP where the file
// system or the kernel has no unnamed files.
int CreateUnnamedTemporary(const std::string& target) {
    if (!g_useUnnamedTemporary) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Kernels that predate O_TMPFILE see a folder opened for writing.
    if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
    return fd;
}

// Gives the unnamed file `fd` a fresh name beside `target`, then renames it
// over the target. 0, or the errno of the failing step (ENOENT when /proc,
// through which the file is reached, is not mounted).
int LinkOver(int fd, const std::string& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    std::string tempName;
    for (int attempt = 0;; ++attempt) {
        tempName = TemporaryName(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempName.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            break;
        }
        if (errno != EEXIST || attempt == 100) return errno;
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempName.c_str());
        return err;
    }
    return 0;
}

// Makes the new file what the old one was (owner, mode), then writes the
// bytes and brings them to disk. 0, or the errno of the failing step.
int Fill(int fd, const struct stat* old, const void* bytes, std::size_t size) {
    if (old != nullptr) {
        // Only root can give the file back to another owner; others keep theirs.
        // The owner first: a change of owner clears set-id bits that the mode restores.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0) return errno;
    }
    if (const int err = WriteAll(fd, static_cast<const unsigned char*>(bytes), size); err != 0) {
        return err;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Devices keep being written in place; nothing is replaced there.
void WriteToDevice(const std::string& name, const void* bytes, std::size_t size) {
    FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.is_open()) throw IOErrorFromErrno(errno, name);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) throw IOErrorFromErrno(errno, name);
    if (!S_ISCHR(st.st_mode)) throw IOError(kErrAccessDenied);
    ClearNonBlocking(fd.get());
    int err = WriteAll(fd.get(), static_cast<const unsigned char*>(bytes), size);
    if (err == 0) err = fd.close();
    if (err != 0) throw IOErrorFromErrno(err, name);
}

// The descriptors this process has open, in increasing order, as /proc lists
// them. Without /proc, every number below the limit (at most 4096): a system
// call each, which costs milliseconds on a virtual machine.
std::vector<int> OpenDescriptors() {
    std::vector<int> fds;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        int fd = 0;
        const auto [last, failed] = std::from_chars(name.data(), name.data() + name.size(), fd);
        if (failed == std::errc() && last == name.data() + name.size()) fds.push_back(fd);
    }
    if (error || fds.empty()) {
        fds.clear();
        const long most = std::min(::sysconf(_SC_OPEN_MAX), 4096L);
        for (int fd = 0; fd < most; ++fd) fds.push_back(fd);
    }
    std::sort(fds.begin(), fds.end());
    return fds;
}

// A descriptor of this process open for writing on the file `st` describes,
// duplicated, or -1. A pipe or a socket cannot be opened again by name (a
// socket) or only at the risk of waiting (a fifo); the one the caller handed
// over (standard output, a /dev/fd name) is written as it is.
int DuplicateOwnWriter(const struct stat& st) {
    for (const int fd : OpenDescriptors()) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0) continue;
        const int access = flags & O_ACCMODE;
        if (access != O_WRONLY && access != O_RDWR) continue;
        struct stat own;
        if (::fstat(fd, &own) != 0) continue;
        if (own.st_dev == st.st_dev && own.st_ino == st.st_ino) {
            return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        }
    }
    return -1;
}

// Pipes, sockets and terminals are written where they are: there is nothing
// to replace, and a reader is waiting for the bytes.
bool StreamKind(mode_t mode) {
    return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode);
}

// Whether `entry` is a temporary file name that WriteWholeFile made for
// `target`: "." + the first 200 bytes of its name + "." + 8 hex digits + "~".
bool IsOwnTemporaryName(const std::string& entry, const std::string& target) {
    const std::string stem = "." + BaseOf(target).substr(0, 200) + ".";
    if (entry.size() != stem.size() + 9 || entry.compare(0, stem.size(), stem) != 0) return false;
    if (entry.back() != '~') return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(stem.size()), entry.end() - 1,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A kill between naming a temporary file and renaming it leaves the file
// behind. Once the target is saved again, those of its own name that are old
// enough to belong to no save still in progress are removed; nothing else is.
void RemoveLeftoverTemporaries(const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries(FolderOf(target), error);
    if (error) return;
    const std::time_t now = std::time(nullptr);
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!IsOwnTemporaryName(name, target)) continue;
        struct stat st;
        const std::string path = entry.path().string();
        // Only our own regular files; never a link, a folder, or another user's file.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            continue;
        }
        if (now - st.st_mtime < kLeftoverAgeSeconds) continue;
        ::unlink(path.c_str());
    }
}

// Makes the rename durable; a failure here loses nothing already written.
void SyncFolderOf(const std::string& target) {
    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.is_open()) ::fsync(folder.get());
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
    const int rc = ::close(std::exchange(fd_, -1));
    return rc == 0 ? 0 : errno;
}

void InterruptNextWriteForTesting(std::function<int()> hook) {
    g_interruptNextWrite = std::move(hook);
}

void FailNextWriteForTesting(int err) {
    InterruptNextWriteForTesting([err] { return err; });
}

void UseUnnamedTemporaryForTesting(bool use) {
    g_useUnnamedTemporary = use;
}

ReadableFile OpenForReading(const std::string& name) {
    ReadableFile file;
    const auto refuse = [&file](mode_t mode) {
        if (S_ISDIR(mode))
            file.err = EISDIR;
        else
            file.notAFile = true;
        file.fd = FileDescriptor();
    };
    // Look before opening: opening a fifo waits for a writer, and opening a
    // device can act on it.
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        refuse(st.st_mode);
        return file;
    }
    file.fd = FileDescriptor(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.fd.is_open()) {
        file.err = errno;
        return file;
    }
    if (::fstat(file.fd.get(), &st) != 0) {
        file.err = errno;
        file.fd = FileDescriptor();
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(st.st_mode);
        return file;
    }
    file.size = static_cast<std::uintmax_t>(st.st_size);
    ClearNonBlocking(file.fd.get());
    return file;
}

int ReadAtMost(int fd, std::size_t limit, std::string& bytes, bool& whole) {
    std::string content;
    char chunk[65536];
    // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
    while (content.size() <= limit) {
        const std::size_t want = std::min(sizeof chunk, limit + 1 - content.size());
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        content.append(chunk, static_cast<std::size_t>(n));
    }
    whole = content.size() <= limit;
    if (!whole) content.resize(limit);
    bytes = std::move(content);
    return 0;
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

    // The name may lead to an open pipe or socket of ours (/dev/stdout, /dev/fd/N),
    // which no link followed by name reaches.
    if (struct stat direct; ::stat(name.c_str(), &direct) == 0 && StreamKind(direct.st_mode)) {
        if (FileDescriptor own(DuplicateOwnWriter(direct)); own.is_open()) {
            const int err = WriteAll(own.get(), static_cast<const unsigned char*>(bytes), size);
            if (err != 0) throw IOErrorFromErrno(err, name);
            return;
        }
    }

    std::string target;
    if (!FollowLinks(name, target)) throw IOErrorFromErrno(errno, name);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) throw IOErrorFromErrno(errno, target);
    if (exists) {
        // A folder, a fifo (which would wait for a reader), a socket or a disk.
        if (!WritableKind(old.st_mode)) throw IOError(kErrAccessDenied);
        // Replacing a file is not writing it: a read-only file stays refused.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            throw IOErrorFromErrno(errno, target);
        }
        if (S_ISCHR(old.st_mode)) return WriteToDevice(target, bytes, size);
    }
    const struct stat* keep = exists ? &old : nullptr;

    // An unnamed file leaves nothing behind when the process dies while writing.
    // A folder that takes no new file refuses the save: writing the target in
    // place would leave it truncated if the program died on the way.
    if (FileDescriptor fd(CreateUnnamedTemporary(target)); fd.is_open()) {
        if (const int err = Fill(fd.get(), keep, bytes, size); err != 0) {
            throw IOErrorFromErrno(err, target);
        }
        const int err = LinkOver(fd.get(), target);
        if (err == 0) {
            SyncFolderOf(target);
            return RemoveLeftoverTemporaries(target);
        }
        // Without /proc the unnamed file cannot be named: write a named one instead.
        if (err != ENOENT) throw IOErrorFromErrno(err, target);
    } else if (errno != EOPNOTSUPP) {
        throw IOErrorFromErrno(errno, target);
    }

    std::string tempName;
    FileDescriptor fd(CreateNamedTemporary(target, tempName));
    if (!fd.is_open()) throw IOErrorFromErrno(errno, target);
    int err = Fill(fd.get(), keep, bytes, size);
    if (err == 0) err = fd.close();
    if (err == 0 && ::rename(tempName.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tempName.c_str());
        throw IOErrorFromErrno(err, target);
    }
    SyncFolderOf(target);
    RemoveLeftoverTemporaries(target);
}

FileDescriptor OpenForStreaming(const std::string& name) {
    if (name.empty()) throw IOError(kErrInvalidFilename);
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && StreamKind(st.st_mode)) {
        if (FileDescriptor own(DuplicateOwnWriter(st)); own.is_open()) return own;
    }
    if (::stat(name.c_str(), &st) == 0 && !WritableKind(st.st_mode)) {
        throw IOError(kErrAccessDenied);
    }
    // Not truncated yet: the name may have changed into a fifo since.
    FileDescriptor fd(
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd.is_open()) throw IOErrorFromErrno(errno, name);
    if (::fstat(fd.get(), &st) != 0) throw IOErrorFromErrno(errno, name);
    if (!WritableKind(st.st_mode)) throw IOError(kErrAccessDenied);
    if (S_ISREG(st.st_mode) && ::ftruncate(fd.get(), 0) != 0) throw IOErrorFromErrno(errno, name);
    ClearNonBlocking(fd.get());
    return fd;
}

bool SameFile(const std::string& a, const std::string& b) {
    // The kernel follows the links, also those of /proc/self/fd that lead to a
    // pipe or to a file no longer there.
    struct stat statA, statB;
    const bool existsA = ::stat(a.c_str(), &statA) == 0;
    const bool existsB = ::stat(b.c_str(), &statB) == 0;
    if (existsA || existsB) return existsA && existsB && SameWrittenFile(statA, statB);
    std::string targetA, targetB;
    if (!FollowLinks(a, targetA) || !FollowLinks(b, targetB)) return a == b;
    // Neither is there yet: the same folder (resolved as far as it exists) and name.
    namespace fs = std::filesystem;
    std::error_code ignored;
    const auto where = [&](const std::string& path) {
        const fs::path absolute = fs::absolute(path, ignored);
        const fs::path resolved = fs::weakly_canonical(absolute, ignored);
        return resolved.empty() ? absolute.lexically_normal() : resolved;
    };
    return where(targetA) == where(targetB);
}

bool SameFileAsDescriptor(int fd, const std::string& name) {
    struct stat open, named;
    if (::fstat(fd, &open) != 0 || ::stat(name.c_str(), &named) != 0) return false;
    return SameWrittenFile(open, named);
}

}  // namespace korvelan
