// SPDX-License-Identifier: MIT
// File failures and their texts.
#include "documents/io_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "documents/file_io.h"

namespace korvelan {

// Turns an errno into an IOError in two steps: the errno is mapped to one of the program's codes,
// with the file name consulted when there is one, and the code then picks the text. An errno that
// maps to nothing keeps its own number in both code and text.
std::string IOErrorReport(int code) {
    switch (code) {
        case kErrFileNotFound:
            return "File not found";
        case kErrInvalidFilename:
            return "Invalid filename";
        case kErrTooManyOpenFiles:
            return "Too many open files";
        case kErrAccessDenied:
            return "File access denied";
        case kErrReadBeyondEnd:
            return "Read beyond end of file";
        case kErrDiskFull:
            return "Disk full";
        case kErrInvalidNumericInput:
            return "Invalid numeric input";
    }
    char text[32];
    std::snprintf(text, sizeof text, "I/O error %d", code);
    return text;
}

namespace {

// The code of err, or 0 when it has none of its own.
int MappedCode(int err) {
    switch (err) {
        case ENOENT:
            return kErrFileNotFound;
        case ENAMETOOLONG:
        case EINVAL:
        case ENOTDIR:
        case ELOOP:
            return kErrInvalidFilename;
        case EMFILE:
        case ENFILE:
            return kErrTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return kErrAccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kErrDiskFull;
    }
    // 0 can mean "no code" because none of the kErr constants is 0; ErrorOfCode tests for it.
    return 0;
}

int MappedCodeForName(int err, const std::string& name) {
    if (name.empty()) return kErrInvalidFilename;
    if (err == ENOENT) {
        // A folder on the way that does not exist makes the name itself bad,
        // not just the file missing.
        struct stat st;
        // For a bare name FolderOf gives ".", so a file missing from the current folder still gets
        // 2. This stat may overwrite errno, which does no harm as err was passed by value.
        if (::stat(FolderOf(name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return kErrInvalidFilename;
        }
    }
    return MappedCode(err);
}

}  // namespace

namespace {

IOError ErrorOfCode(int code, int err) {
    if (code != 0) return IOError(code);
    char text[32];
    std::snprintf(text, sizeof text, "I/O error %d", err);
    // The text is passed along because the number alone would be looked up as a code: EIO is 5 on
    // Linux, and IOError(5) would read "File access denied".
    return IOError(err, text);
}

}  // namespace

IOError IOErrorFromErrno(int err, const std::string& name) {
    return ErrorOfCode(MappedCodeForName(err, name), err);
}

IOError IOErrorFromErrno(int err) {
    return ErrorOfCode(MappedCode(err), err);
}

}  // namespace korvelan
