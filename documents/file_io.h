// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <cstddef>
#include <string>

namespace korvelan {

// Makes `bytes` the whole content of the file `name`. A regular file (or a new
// one) is written to a temporary file in the same folder, flushed to disk and
// renamed over the target, so a failed write leaves the old file whole. The
// target keeps its permissions; a new file gets 0666 less the umask. A target
// the user may not write fails with "File access denied", as does a folder.
// Devices and pipes are written in place. Throws IOError.
void WriteWholeFile(const std::string& name, const void* bytes, std::size_t size);

// For tests: the next data write of WriteWholeFile stores half of its bytes and
// then fails with errno `err`, as a full disk would.
void FailNextWriteForTesting(int err);

// The folder part of a file name ("." for a bare name).
std::string FolderOf(const std::string& name);

// Creates `folder` and any missing parents (mode 0700, as a state folder
// wants). Throws IOError.
void CreateFolders(const std::string& folder);

}  // namespace korvelan
