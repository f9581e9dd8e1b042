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

// Maps an errno value to the codes above (ENOENT 2, ENAMETOOLONG/EINVAL 3,
// EMFILE/ENFILE 4, EACCES/EPERM/EROFS/EISDIR 5, ENOSPC/EDQUOT 101, else errno).
int IOErrorCodeFromErrno(int err);

// A failed file operation; what() is IOErrorReport(code).
class IOError : public Failure {
public:
    explicit IOError(int code) : Failure(IOErrorReport(code)), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace korvelan
