// SPDX-License-Identifier: MIT
// korvelan-run's command line: one table of options drives the parsing and
// the usage text (--help, which help2man also turns into the man page).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/extended.h"
#include "core/step.h"

namespace korvelan {

// Passes between checkpoints without --checkpoint-every.
constexpr std::int32_t kDefaultCheckpointEvery = 1000;

struct RunOptions {
    std::int32_t steps = 1;
    StepSettings step;  // the main window's start state: PE, Blockade on, Cool off
    std::optional<Extended80> dt;
    std::string csv;
    std::string diagnostics;
    std::int32_t every = 1;
    std::string xyz;
    std::string checkpoint;
    std::optional<std::int32_t> checkpointEvery;
    bool listing = false;
    bool velocities = false;
    std::optional<int> threads;
    std::string in;
    std::string out;
    bool force = false;  // OUT may replace a file that is no world
};

struct UsageError {
    std::string text;
};

// One option. A new option is one more entry in CommandLineOptions(): its
// spelling, the name of its value in the usage text (empty for a switch),
// what it does to the options, and its usage text, wrapped by Usage().
struct CommandLineOption {
    std::string_view name;   // "--steps"
    std::string_view value;  // "N"; empty: the option takes no value
    // Takes the value ("" for a switch); throws UsageError or ConversionError.
    // Null for --help, which ends the parsing.
    void (*apply)(RunOptions& options, const std::string& value);
    std::string help;
};
std::span<const CommandLineOption> CommandLineOptions();

// The arguments after the program's name. Throws UsageError or
// ConversionError; nullopt for --help.
std::optional<RunOptions> ParseArguments(std::span<const std::string> args);

// The text --help prints.
std::string Usage();

}  // namespace korvelan
