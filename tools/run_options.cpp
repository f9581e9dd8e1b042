// SPDX-License-Identifier: MIT
#include "tools/run_options.h"

#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/diagnostics.h"
#include "core/force_law.h"
#include "core/number_text.h"
#include "documents/exports/trajectory_csv.h"
#include "documents/file_io.h"

namespace korvelan {

namespace {

// Far beyond any machine's cores; a larger count is surely a typing error.
constexpr std::int32_t kMostThreads = 1024;

// The usage text's layout: help starts in this column, lines end by this one.
constexpr std::size_t kHelpColumn = 17;
// With help starting after 17 characters, each help line has room for 62 characters of text.
constexpr std::size_t kLineWidth = 79;

// Turns a number below `least` into a usage error, so the option table can state each lower bound
// itself: "--steps 0" passes with a bound of 0, "--every 0" is refused with a bound of 1.
std::int32_t CountOfAtLeast(std::string_view text, std::int32_t least) {
    const std::int32_t value = ParseInteger(text);
    if (value < least) {
        throw UsageError{"'" + std::string(text) + "' must be at least " + std::to_string(least)};
    }
    return value;
}

// The error lists the same names as the help text, since both take them from LawNameList().
ForceLaw LawNamed(std::string_view name) {
    if (const std::optional<ForceLaw> law = ParseLaw(name)) return *law;
    throw UsageError{"unknown force formula '" + std::string(name) + "' (" + LawNameList() + ")"};
}

// An empty name, as in "--csv=", must be refused here: in RunOptions an empty string means the
// option was not given, so it would switch the output off without a word.
std::string FileNamed(std::string_view option, const std::string& name) {
    if (name.empty()) throw UsageError{"option '" + std::string(option) + "' needs a file name"};
    return name;
}

// Accepts 1 to kMostThreads, written in plain digits. The lower bound is tested first, so "0" or
// "-3" gets the message about the least value rather than the one about its spelling.
std::int32_t ThreadCount(const std::string& text) {
    const std::int32_t count = CountOfAtLeast(text, 1);
    // A count is typed as digits; " 2" or "+3" is more likely a slip.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw UsageError{"'" + text + "' is not a valid integer value"};
    }
    if (count > kMostThreads) {
        throw UsageError{"'" + text + "' must be at most " + std::to_string(kMostThreads)};
    }
    return count;
}

// The diagnostics' columns, from their table: triples ending in _x, _y, _z
// are written name_x..z.
std::string DiagnosticsColumnList() {
    const auto columns = DiagnosticsColumns();
    std::string list;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string name = columns[i].name;
        // The name without its last letter, so the two columns after it can be matched: from "p_x"
        // the stem is "p_", and "p_y" and "p_z" must follow for the three to be joined as
        // "p_x..z".
        const std::string stem = name.size() > 2 ? name.substr(0, name.size() - 1) : "";
        if (name.ends_with("_x") && i + 2 < columns.size() && columns[i + 1].name == stem + "y" &&
            columns[i + 2].name == stem + "z") {
            name += "..z";
            // Moves to the triple's last column, so the comma test below looks past the whole
            // triple and the loop's own step goes on with the column after it.
            i += 2;
        }
        (list += name) += i + 1 < columns.size() ? "," : "";
    }
    return list;
}

// In the order --help lists them.
std::vector<CommandLineOption> MakeOptions() {
    // The defaults quoted in the help come from a fresh RunOptions, so changing an initialiser
    // there changes the usage text as well.
    const RunOptions defaults;
    // The order within an entry is name, value name, action, help. The actions are plain function
    // pointers, so their lambdas can capture nothing and the file options repeat their own name
    // for FileNamed. An empty value name makes ParseArguments treat the entry as a switch, and a
    // null action makes it stop there.
    return {
        {"--steps", "N",
         [](RunOptions& o, const std::string& v) { o.steps = CountOfAtLeast(v, 0); },
         "passes to run (default " + std::to_string(defaults.steps) + ")"},
        {"--law", "LAW", [](RunOptions& o, const std::string& v) { o.step.law = LawNamed(v); },
         "force formula: " + LawNameList() + " (default " +
             std::string(ForceLawName(defaults.step.law)) + ")"},
        {"--cool", "", [](RunOptions& o, const std::string&) { o.step.cool = true; },
         "damp velocities by 0.99 per step"},
        {"--no-blockade", "", [](RunOptions& o, const std::string&) { o.step.blockade = false; },
         "let gravons 41 to 48 move freely"},
        {"--dt", "VALUE", [](RunOptions& o, const std::string& v) { o.dt = ParseFloat(v, '.'); },
         "time step instead of the file's (always with a decimal point '.', whatever the "
         "locale)"},
        {"--csv", "FILE",
         [](RunOptions& o, const std::string& v) { o.csv = FileNamed("--csv", v); },
         "write " + TrajectoryCsvHeader() +
             " of every present gravon at step 0 and every K-th step ('-' for standard output); "
             "FILE must not name IN or OUT"},
        {"--diagnostics", "FILE",
         [](RunOptions& o, const std::string& v) { o.diagnostics = FileNamed("--diagnostics", v); },
         "write " + DiagnosticsColumnList() +
             " at pass 0 and every K-th pass ('-' for standard output); FILE must not name IN, "
             "OUT or the --csv file"},
        {"--xyz", "FILE",
         [](RunOptions& o, const std::string& v) { o.xyz = FileNamed("--xyz", v); },
         "write the trajectory of step 0 and every K-th step in the extended XYZ format that ASE "
         "and OVITO read ('-' for standard output); FILE must not name IN, OUT or another output"},
        {"--every", "K",
         [](RunOptions& o, const std::string& v) { o.every = CountOfAtLeast(v, 1); },
         "the K of --csv, --diagnostics and --xyz (default " + std::to_string(defaults.every) +
             ")"},
        {"--checkpoint", "FILE",
         [](RunOptions& o, const std::string& v) { o.checkpoint = FileNamed("--checkpoint", v); },
         "every --checkpoint-every passes, and when a signal ends it, write the world to FILE and "
         "the run's state to FILE.json; the same command line run again resumes from there and "
         "ends with the same bytes (no '-' outputs then)"},
        {"--checkpoint-every", "K",
         [](RunOptions& o, const std::string& v) { o.checkpointEvery = CountOfAtLeast(v, 1); },
         "passes between checkpoints (default " + std::to_string(kDefaultCheckpointEvery) + ")"},
        {"--listing", "", [](RunOptions& o, const std::string&) { o.listing = true; },
         "print the listing grid after the run, cells separated by tabs"},
        {"--velocities", "", [](RunOptions& o, const std::string&) { o.velocities = true; },
         "the listing shows velocities instead of positions"},
        {"--threads", "N", [](RunOptions& o, const std::string& v) { o.threads = ThreadCount(v); },
         "threads for each step (default: one per usable core; more are capped at that; 1 when "
         "many runs share the machine)"},
        {"--force", "", [](RunOptions& o, const std::string&) { o.force = true; },
         "replace an existing OUT.gwo that is not a world file (one whose size is not 3912 "
         "bytes); without it such an OUT.gwo\nis refused with status 2"},
        {"--help", "", nullptr, "show this text"},
    };
}

// Looks for the exact spelling; a shortened name such as "--step" is not found and gives nullptr.
const CommandLineOption* OptionNamed(std::string_view name) {
    const auto options = CommandLineOptions();
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&](const CommandLineOption& o) { return o.name == name; });
    // The pointer leads into the static table behind the span, not into the local span, so it
    // stays valid after the return.
    return it == options.end() ? nullptr : &*it;
}

// The files an option writes, besides OUT. A further output option joins here
// with one line.
std::vector<std::pair<std::string, const std::string*>> OutputOptions(const RunOptions& options) {
    // The pointers lead into `options`, so the list must not outlive it. An empty string behind
    // one means that option was not given. When two entries clash, the error names the later one
    // first, as the one at fault.
    return {
        {"--csv", &options.csv},
        {"--diagnostics", &options.diagnostics},
        {"--xyz", &options.xyz},
        {"--checkpoint", &options.checkpoint},
    };
}

// Whether two names lead to one file; "-" is standard output, compared by the
// file it is open on (a caller may open it on IN).
bool SameTarget(const std::string& a, const std::string& b) {
    // "-" has to be dealt with before SameFile, which would be asked about a file of that name.
    if (a == "-" && b == "-") return true;
    if (a == "-") return SameFileAsDescriptor(STDOUT_FILENO, b);
    if (b == "-") return SameFileAsDescriptor(STDOUT_FILENO, a);
    return SameFile(a, b);
}

// An output option naming IN or OUT would write its text over a world, and
// two naming one file would mix their texts: refused before anything is written.
void CheckOutputsApart(const RunOptions& options) {
    // The names claimed so far. IN and OUT go in without being compared with each other, so this
    // check does not stop a run from writing its result over its own input.
    std::vector<std::pair<std::string, const std::string*>> taken = {{"IN", &options.in}};
    if (!options.out.empty()) taken.emplace_back("OUT", &options.out);
    for (const auto& [option, name] : OutputOptions(options)) {
        if (name->empty()) continue;
        for (const auto& [other, otherName] : taken) {
            if (SameTarget(*name, *otherName)) {
                throw UsageError{"'" + option + "' names the same file as " + other};
            }
        }
        // Added only after its own comparison, or the output would clash with itself. Each later
        // output then meets all earlier ones, and the quotes make the message read
        // "'--diagnostics' names the same file as '--csv'".
        taken.emplace_back("'" + option + "'", name);
    }
    // The listing follows the CSV texts on standard output, but must not land in a world.
    if (options.listing) {
        // Only the two worlds are tested, so "--csv -" together with --listing is allowed. An OUT
        // given as "-" is refused, because SameTarget finds two "-" equal.
        for (const auto& [world, name] : {std::pair{"IN", &options.in}, {"OUT", &options.out}}) {
            if (!name->empty() && SameTarget("-", *name)) {
                throw UsageError{"'--listing' writes to the same file as " + std::string(world)};
            }
        }
    }
}

// A resumed run cuts its outputs back to the checkpoint, which standard output
// cannot do.
void CheckCheckpointOptions(const RunOptions& options) {
    if (options.checkpoint.empty()) {
        // checkpointEvery is an optional so that a given value can be told from none, even when it
        // equals the default of 1000.
        if (options.checkpointEvery) {
            throw UsageError{"option '--checkpoint-every' needs '--checkpoint'"};
        }
        return;
    }
    // Comes before the loop, which also meets --checkpoint among the outputs and would give it the
    // message meant for the others.
    if (options.checkpoint == "-") throw UsageError{"'--checkpoint' cannot be standard output"};
    for (const auto& [option, name] : OutputOptions(options)) {
        if (*name == "-") {
            throw UsageError{"'" + option + " -' cannot be resumed: '--checkpoint' needs files"};
        }
    }
}

// Puts the names in their places, IN first. `out` stays empty when only one name is given, which
// the later checks read as no OUT.
void CheckFiles(const std::vector<std::string>& files, RunOptions& options) {
    if (files.empty()) throw UsageError{"no input world file"};
    if (files.size() > 2) throw UsageError{"too many file names"};
    for (const std::string& file : files) {
        // An empty second name would otherwise pass for a missing OUT, and the run's result would
        // not be written.
        if (file.empty()) throw UsageError{"an empty file name"};
    }
    options.in = files[0];
    if (files.size() == 2) options.out = files[1];
}

// `text` from column kHelpColumn, each line after `first` (the option's
// column), broken at spaces and after the commas of a list such as
// "step,slot,A", greedily, so that no line passes kLineWidth; and at each '\n'.
std::string Wrapped(const std::string& first, std::string_view text) {
    // `out` collects finished lines, `line` is the text of the one being filled, and `prefix` is
    // what stands before it: the option's column at first, blanks afterwards.
    std::string out;
    std::string prefix = first;
    std::string line;
    const auto add = [&](std::string_view piece, bool spaced) {
        const bool space = spaced && !line.empty();
        // `space` counts as 0 or 1. After 55 characters, a space and a piece of 6 just fit (17 +
        // 55 + 1 + 6 = 79); a piece of 7 starts a new line. An empty line takes a piece of any
        // length, so one of more than 62 characters is not split but runs past the width.
        if (!line.empty() && kHelpColumn + line.size() + space + piece.size() > kLineWidth) {
            (out += prefix + line) += '\n';
            prefix = std::string(kHelpColumn, ' ');
            // The space due before the piece is dropped here, so a continued line starts exactly
            // in the help column.
            line = piece;
        } else {
            (line += space ? " " : "") += piece;
        }
    };
    std::size_t from = 0;
    while (true) {
        // Without a further '\n' find gives npos, which min turns into the end of the text: the
        // last paragraph.
        const std::size_t to = std::min(text.find('\n', from), text.size());
        const std::string_view paragraph = text.substr(from, to - from);
        bool spaced = false;  // a space comes before the next piece
        for (std::size_t pos = 0; pos < paragraph.size();) {
            // The next piece: up to a space, or through a comma a word goes on after.
            std::size_t stop = pos;
            while (stop < paragraph.size() && paragraph[stop] != ' ' &&
                   !(paragraph[stop] == ',' && stop + 1 < paragraph.size() &&
                     paragraph[stop + 1] != ' ')) {
                ++stop;
            }
            // The comma stays with the word before it: "step,slot,A" gives "step,", "slot," and
            // "A". In "IN, OUT" the comma is followed by a space, so the scan has already run
            // through it and stopped at the space.
            if (stop < paragraph.size() && paragraph[stop] == ',') ++stop;
            add(paragraph.substr(pos, stop - pos), spaced);
            spaced = stop < paragraph.size() && paragraph[stop] == ' ';
            // Steps over the one space that ended the piece. Every round moves on by at least one
            // character, even at a doubled space, where the piece is empty.
            pos = stop + (spaced ? 1 : 0);
        }
        (out += prefix + line) += '\n';
        // A paragraph after a '\n' is indented like a continued line and does not repeat the
        // option's column.
        prefix = std::string(kHelpColumn, ' ');
        line.clear();
        // Tested after the line is written, so even an empty help text prints its option.
        if (to == text.size()) return out;
        from = to + 1;
    }
}

// An option and its value's name, with its help beside it where the two fit
// before kHelpColumn with room to spare, else below.
std::string OptionUsage(const CommandLineOption& option) {
    std::string label = "  " + std::string(option.name);
    if (!option.value.empty()) (label += ' ') += option.value;
    // At least two blanks must part label and help, so 15 characters is the longest label that
    // shares a line: "  --no-blockade" just fits, while "  --diagnostics FILE" with 20 puts its
    // help below.
    if (label.size() + 2 > kHelpColumn) {
        return label + '\n' + Wrapped(std::string(kHelpColumn, ' '), option.help);
    }
    // The test above keeps the label shorter than kHelpColumn, so this unsigned subtraction cannot
    // wrap round.
    return Wrapped(label + std::string(kHelpColumn - label.size(), ' '), option.help);
}

// Printed as it stands, without passing through Wrapped, so its line breaks are kept by hand.
constexpr const char* kUsageHead =
    "Usage: korvelan-run [OPTION]... IN.gwo [OUT.gwo]\n"
    "Runs the world of IN.gwo for a number of passes of the run loop and writes\n"
    "the world after the last pass to OUT.gwo. OUT.gwo is optional: without it,\n"
    "--csv, --diagnostics or --listing the run writes nothing.\n"
    "\n";

// Also broken by hand. It opens with an empty line to part it from the options, and does not
// follow the option table when that changes.
constexpr const char* kUsageTail =
    "\n"
    "In the diagnostics A weighs the weighted momentum, the barycentre and the\n"
    "kinetic part of energy; potential_energy is the force formula's pair sum.\n"
    "energy_drift is the change of energy since pass 0 over its size, and\n"
    "conserved turns 0 for good once Cool, Blockade holding a gravon, an\n"
    "annihilation or gravons of different B break the conservation.\n"
    "\n"
    "Numbers in the CSV carry 21 significant digits, enough to recover every value\n"
    "exactly. Ctrl+C, SIGTERM or SIGHUP ends the run after the pass in progress; a\n"
    "second one ends the program at once. An output that fails (a closed pipe)\n"
    "ends the run too. OUT.gwo is written in every case.\n"
    "\n"
    "IN.gwo must be a regular file; OUT.gwo and FILE may also be a device such as\n"
    "/dev/null, or a pipe or terminal the caller opened (/dev/stdout, /dev/fd/N),\n"
    "written in place. Any other fifo is refused: the runner never waits for one.\n"
    "\n"
    "Exit status: 0 success; 1 an output (OUT.gwo, the CSV or the listing) could\n"
    "not be written, which wins over 3 and 128+N; 2 bad usage or an input that\n"
    "cannot be read; 3 an arithmetic fault (OUT.gwo receives the world as the\n"
    "faulting pass left its current values: a fault in the live centre of mass\n"
    "comes after the step has moved the gravons); 128+N ended by signal N (OUT.gwo\n"
    "receives the last finished pass): 129 SIGHUP, 130 SIGINT (Ctrl+C), 143 SIGTERM.\n";

}  // namespace

// The table is built on the first call and kept until the program ends, so the span and pointers
// to its entries stay valid for callers.
std::span<const CommandLineOption> CommandLineOptions() {
    static const std::vector<CommandLineOption> options = MakeOptions();
    return options;
}

// Applies the options from left to right, so a repeated one overrides the earlier: "--steps 5
// --steps 9" leaves 9. File names may stand anywhere between them and are only collected; whatever
// concerns several arguments together is checked after the loop. A mistake before --help still
// throws, since the parsing has not reached it yet.
std::optional<RunOptions> ParseArguments(std::span<const std::string> args) {
    RunOptions options;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (optionsEnded || !arg.starts_with("--")) {
            // A lone "-" is a file name; "-x" is no option of this program.
            if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
                throw UsageError{"unknown option '" + arg + "'"};
            }
            // After "--" this takes names that start with dashes too.
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            // Only the first '=' splits, so "--csv=a=b" names the file "a=b".
            value = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const CommandLineOption* option = OptionNamed(arg);
        if (option == nullptr) throw UsageError{"unknown option '" + arg + "'"};
        // --help wins over the rest of the line, whatever follows it.
        if (option->apply == nullptr) return std::nullopt;
        if (option->value.empty()) {
            // Tests whether there was an '=', not whether text followed it, so "--cool=" is
            // refused too.
            if (value) throw UsageError{"option '" + arg + "' takes no value"};
            // Gives the switch an empty string, so that `*value` below has something to refer to.
            value.emplace();
        } else if (!value) {
            if (i + 1 >= args.size()) throw UsageError{"option '" + arg + "' needs a value"};
            // The next argument is taken whatever it looks like, so "--steps -1" reaches the range
            // check, and "--csv --cool" names a file "--cool". Moving `i` on keeps it from being
            // parsed again.
            value = args[++i];
        }
        option->apply(options, *value);
    }
    // Must come first: it fills in IN and OUT, which CheckOutputsApart compares with the outputs.
    CheckFiles(files, options);
    CheckOutputsApart(options);
    CheckCheckpointOptions(options);
    return options;
}

// The options appear in the table's order. OptionUsage ends each with a line break, so the parts
// are simply joined.
std::string Usage() {
    std::string usage = kUsageHead;
    for (const CommandLineOption& option : CommandLineOptions()) usage += OptionUsage(option);
    return usage + kUsageTail;
}

}  // namespace korvelan
