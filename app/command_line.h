// SPDX-License-Identifier: MIT
// The command line of the program: korvelan [OPTION]... [FILE]. It is read
// before the application object exists, so --help, --version and usage errors
// need no display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvelan {

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    // The world file to open after start-up, byte for byte as given.
    std::optional<std::string> file;
    // Qt's own options with their values, in order, for the application object.
    std::vector<std::string> qtArguments;
    // What is wrong, for UsageError.
    std::string error;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts of --help and --version, and the short usage for errors.
extern const char* const kHelpText;
extern const char* const kVersionText;
extern const char* const kUsageText;

// `name` made absolute against the current folder, as a file dialog returns it,
// so that the start file names the same world from wherever the next start is.
std::string AbsoluteFileName(const std::string& name);

}  // namespace korvelan
