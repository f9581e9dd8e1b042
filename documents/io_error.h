// SPDX-License-Identifier: MIT
// File failures and their texts.
#pragma once

#include <string>

#include "core/failure.h"

namespace korvelan {

inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrInvalidFilename = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrReadBeyondEnd = 100;
inline constexpr int kErrDiskFull = 101;
inline constexpr int kErrInvalidNumericInput = 106;

// 2 "File not found", 3 "Invalid filename", 4 "Too many open files",
// 5 "File access denied", 100 "Read beyond end of file", 101 "Disk full",
// 106 "Invalid numeric input", otherwise "I/O error %d".
std::string IOErrorReport(int code);

// A failed file operation; what() is IOErrorReport(code), or "I/O error %d"
// with the system's number for a failure that has no code of its own.
class IOError : public Failure {
public:
    explicit IOError(int code) : Failure(IOErrorReport(code)), code_(code) {}
    IOError(int code, const std::string& text) : Failure(text), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The failure of an operation on the file `name` that set errno to err, with
// the code of err (ENOENT 2; ENAMETOOLONG, EINVAL, ENOTDIR, ELOOP 3; EMFILE,
// ENFILE 4; EACCES, EPERM, EROFS, EISDIR, ETXTBSY 5; ENOSPC, EDQUOT, EFBIG
// 101). An empty name, or a folder on the way that does not exist, gives 3
// "Invalid filename" rather than 2. An errno without a code of its own keeps
// its number: EIO reads "I/O error 5", not "File access denied".
IOError IOErrorFromErrno(int err, const std::string& name);
// The same for a file already open.
IOError IOErrorFromErrno(int err);

}  // namespace korvelan
