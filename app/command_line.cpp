// SPDX-License-Identifier: MIT
// The command line of the program.
#include "app/command_line.h"

#include <filesystem>
#include <string_view>

namespace korvelan {

// Holds the program's fixed texts and turns the argument vector into a CommandLine, without
// touching Qt. The parser walks the arguments once, left to right, and sorts each into the world
// file, an action of its own, or an option kept for Qt, which it recognises from a table. The
// first help, version or error ends the walk, so later arguments are not looked at. Making the
// file name absolute is a separate step for the caller.
const char* const kHelpText =
    "Usage: korvelan [OPTION]... [FILE]\n"
    "Starts Korvelan, a desktop laboratory for a small system of interacting point\n"
    "particles (gravons), and opens the world file FILE (*.gwo) when one is given.\n"
    "\n"
    "FILE is opened as File > Open opens it: from then on the start file names it,\n"
    "and its commentary (the name less its last four characters, plus .txt) is\n"
    "loaded. A file that cannot be opened is reported in an error box over the\n"
    "window.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Qt's own options -platform, -platformpluginpath, -platformtheme, -plugin,\n"
    "-qwindowgeometry, -qwindowicon, -qwindowtitle, -session, -display, -geometry,\n"
    "-style, -stylesheet, -reverse and -widgetcount are passed on to Qt.\n"
    "\n"
    "Exit status: 0 when the window is closed, and after --help and --version;\n"
    "2 for bad usage (an unknown option, or more than one FILE).\n";

const char* const kVersionText = "korvelan " KORVELAN_VERSION "\n";

const char* const kUsageText =
    "Usage: korvelan [OPTION]... [FILE]\n"
    "Try 'korvelan --help' for more information.\n";

namespace {

struct QtOption {
    std::string_view name;  // without its dash
    bool takesValue;
    bool valueAfterEquals;  // also as -name=value
};

// The options Qt's application object reads itself (QGuiApplication and
// QApplication), which Qt also accepts with two dashes.
constexpr QtOption kQtOptions[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"session", true, false},
    {"display", true, false},
    {"geometry", true, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"reverse", false, false},
    {"widgetcount", false, false},
};

// Matches the whole name, case included; the pointer is into the constant table, so it stays
// valid.
const QtOption* QtOptionNamed(std::string_view name) {
    for (const QtOption& option : kQtOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

}  // namespace

// Order decides: "--help a b" gives Help, while "a b --help" fails at b.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine command;
    // Returns a copy of the result so far, so a file or Qt options read before the error are still
    // in it.
    const auto fail = [&](std::string error) {
        command.action = CommandLine::Action::UsageError;
        command.error = std::move(error);
        return command;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" and an empty argument are shorter than two characters and count as file
        // names. After "--" everything does, even "-h" or a second "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            // Tests whether a name was given, not its text, so an empty first name also rules out
            // a second.
            if (command.file) return fail("more than one file given");
            command.file = std::string(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            command.action = CommandLine::Action::Help;
            return command;
        } else if (arg == "--version") {
            command.action = CommandLine::Action::Version;
            return command;
        } else {
            std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
            const std::size_t eq = name.find('=');
            // For "-style=fusion" eq is 5 and the name looked up is "style"; without an equals
            // sign eq is npos and substr keeps the whole name.
            const QtOption* option = QtOptionNamed(name.substr(0, eq));
            // "-platform=x" is refused here although platform is in the table.
            if (option == nullptr || (eq != std::string_view::npos && !option->valueAfterEquals)) {
                return fail("unknown option '" + std::string(arg) + "'");
            }
            command.qtArguments.emplace_back(arg);
            if (option->takesValue && eq == std::string_view::npos) {
                if (i + 1 >= argc) return fail("option '" + std::string(arg) + "' needs a value");
                // The value is taken whatever it looks like, so in "-style --help" the second word
                // is the style's value; the increment keeps the loop from reading it again.
                command.qtArguments.emplace_back(argv[++i]);
            }
        }
    }
    return command;
}

std::string AbsoluteFileName(const std::string& name) {
    // An empty name stays empty: Open reports it as an invalid file name.
    if (name.empty()) return name;
    // With an error code, absolute reports failure here instead of throwing.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(name, error);
    // Without a current folder the name is left as given.
    return error ? name : path.lexically_normal().string();
}

}  // namespace korvelan
