// SPDX-License-Identifier: MIT
// Whole-file writes that never leave a half-written file behind, and opens
// that never wait on a fifo or a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace korvelan {

// Closes on every path out, keeping the first close error for those who ask.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();
    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    // Hands the descriptor over; this one no longer closes it.
    int release() { return std::exchange(fd_, -1); }
    // 0, or the errno of a failed close (delayed write errors show up here).
    int close();

private:
    int fd_ = -1;
};

// What OpenForReading found.
struct ReadableFile {
    FileDescriptor fd;        // open on a regular file, or not open
    int err = 0;              // not open: the errno of the failed open (EISDIR for a folder)
    bool notAFile = false;    // not open because it is a fifo, a device or a socket
    std::uintmax_t size = 0;  // open: its size when it was opened
};

// Opens a regular file for reading. Never waits: a fifo, a device or a socket
// is refused before it is opened, and once more after the open, should the
// name have changed in between.
ReadableFile OpenForReading(const std::string& name);

// Reads the rest of `fd`, at most `limit` bytes, into `bytes`. 0, or the errno
// of a failed read. `whole` tells whether the end of the file was reached; when
// it is false there are more than `limit` bytes, and `bytes` holds the first `limit`.
int ReadAtMost(int fd, std::size_t limit, std::string& bytes, bool& whole);

// Writes all `size` bytes to `fd`, going on after a signal interrupts the
// write, so a signal never cuts a row in two. 0, or the errno of the failure.
int WriteFully(int fd, const void* bytes, std::size_t size);

// Makes `bytes` the whole content of the file `name`. A regular file (or a new
// one) is written to an unnamed temporary file in the same folder (a named one
// where the file system has none), flushed to disk and renamed over the
// target, so a failed write, a kill or a crash leaves the old file whole. The
// target keeps its permissions; a new file gets 0666 less the umask. Symbolic
// links are followed, also to a file that does not exist yet. A character
// device (/dev/null, /dev/full) is written in place, and so is a pipe, a
// socket or a terminal this process holds open for writing (/dev/stdout,
// /dev/fd/N). After a save, temporary files of the target's own name left by
// a killed save and older than a minute are removed. Refused with "File access
// denied": a target the user may not write, a folder, a fifo, a socket, a
// block device, and a file in a folder that takes no new files (writing it in
// place could leave it truncated). Throws IOError.
void WriteWholeFile(const std::string& name, const void* bytes, std::size_t size);

// Opens `name` for output written as it grows (the runner's CSV): a regular
// file is created (0666 less the umask) or truncated, a character device is
// opened as it is, and a pipe, a socket or a terminal this process holds open
// for writing is written through that descriptor. Never waits; a folder, any
// other fifo or socket, or a block device is refused with "File access
// denied". Throws IOError.
FileDescriptor OpenForStreaming(const std::string& name);

// Whether two names lead to the same file, also one that does not exist yet:
// symbolic links are followed as a write follows them, hard links compare equal.
// Names of an open descriptor (/proc/self/fd/N) compare by the file it is open
// on. A character device is never the same file: writes to it do not mix in a file.
bool SameFile(const std::string& a, const std::string& b);

// Whether `name` leads to the file `fd` is open on, by the same rules.
bool SameFileAsDescriptor(int fd, const std::string& name);

// The folder part of a file name ("." for a bare name).
std::string FolderOf(const std::string& name);

// Creates `folder` and any missing parents (mode 0700, as a state folder
// wants). Throws IOError.
void CreateFolders(const std::string& folder);

}  // namespace korvelan
