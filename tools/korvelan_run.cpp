// SPDX-License-Identifier: MIT
// korvelan-run: runs a world file for a number of passes without a window, for
// scripted experiments. The passes are the window's own (RunPass), so a world
// run here and a world run on screen agree bit for bit.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "core/step.h"
#include "core/worker_team.h"
#include "documents/exports/xyz_trajectory.h"
#include "documents/file_io.h"
#include "documents/foreign_file.h"
#include "documents/io_error.h"
#include "documents/session.h"
#include "tools/run_checkpoint.h"
#include "view/grid_cells.h"

namespace korvelan {
namespace {

constexpr const char* kProgram = "korvelan-run";

constexpr int kExitOk = 0;
constexpr int kExitOutputFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFault = 3;
// Plus the signal's number, as a shell reports a program the signal ended.
constexpr int kExitSignalBase = 128;

constexpr const char* kUsage =
    "Usage: korvelan-run [OPTION]... IN.gwo [OUT.gwo]\n"
    "Runs the world of IN.gwo for a number of passes of the run loop and writes\n"
    "the world after the last pass to OUT.gwo. OUT.gwo is optional: without it,\n"
    "--csv, --diagnostics or --listing the run writes nothing.\n"
    "\n"
    "  --steps N      passes to run (default 1)\n"
    "  --law LAW      force formula: E, PE or PES (default PE)\n"
    "  --cool         damp velocities by 0.99 per step\n"
    "  --no-blockade  let gravons 41 to 48 move freely\n"
    "  --dt VALUE     time step instead of the file's (always with a decimal point\n"
    "                 '.', whatever the locale)\n"
    "  --csv FILE     write step,slot,A,B,X,Y,Z,V,U,W of every present gravon at\n"
    "                 step 0 and every K-th step ('-' for standard output); FILE\n"
    "                 must not name IN or OUT\n"
    "  --diagnostics FILE\n"
    "%DIAGNOSTICS%"
    "  --xyz FILE     write the trajectory of step 0 and every K-th step in the\n"
    "                 extended XYZ format that ASE and OVITO read ('-' for standard\n"
    "                 output); FILE must not name IN, OUT or another output\n"
    "  --every K      the K of --csv, --diagnostics and --xyz (default 1)\n"
    "  --checkpoint FILE\n"
    "                 every --checkpoint-every passes, and when a signal ends it,\n"
    "                 write the world to FILE and the run's state to FILE.json; the\n"
    "                 same command line run again resumes from there and ends with\n"
    "                 the same bytes (no '-' outputs then)\n"
    "  --checkpoint-every K\n"
    "                 passes between checkpoints (default 1000)\n"
    "  --listing      print the listing grid after the run, cells separated by tabs\n"
    "  --velocities   the listing shows velocities instead of positions\n"
    "  --threads N    threads for each step (default: one per usable core; more are\n"
    "                 capped at that; 1 when many runs share the machine)\n"
    "  --force        replace an existing OUT.gwo that is not a world file (one\n"
    "                 whose size is not 3912 bytes); without it such an OUT.gwo\n"
    "                 is refused with status 2\n"
    "  --help         show this text\n"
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

// The usage text with the diagnostics' columns, from their table: triples
// ending in _x, _y, _z are written name_x..z, and the list wraps at 79.
std::string Usage() {
    // Each token with whether a space goes before it: the column list breaks
    // only after its commas.
    std::vector<std::pair<std::string, bool>> tokens = {{"write", true}};
    const auto columns = DiagnosticsColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string name = columns[i].name;
        const std::string stem = name.size() > 2 ? name.substr(0, name.size() - 1) : "";
        if (name.ends_with("_x") && i + 2 < columns.size() && columns[i + 1].name == stem + "y" &&
            columns[i + 2].name == stem + "z") {
            name += "..z";
            i += 2;
        }
        tokens.emplace_back(name + (i + 1 < columns.size() ? "," : ""), i == 0);
    }
    for (const char* word : {"at",   "pass", "0",        "and",      "every", "K-th",  "pass",
                             "('-'", "for",  "standard", "output);", "FILE",  "must",  "not",
                             "name", "IN,",  "OUT",      "or",       "the",   "--csv", "file"}) {
        tokens.emplace_back(word, true);
    }
    const std::string indent(17, ' ');
    std::string text, line;
    for (const auto& [token, spaced] : tokens) {
        const bool space = spaced && !line.empty();
        if (!line.empty() && indent.size() + line.size() + space + token.size() > 79) {
            text += indent + line + '\n';
            line = token;
        } else {
            line += (space ? " " : "") + token;
        }
    }
    text += indent + line + '\n';
    std::string usage = kUsage;
    const std::string mark = "%DIAGNOSTICS%";
    usage.replace(usage.find(mark), mark.size(), text);
    return usage;
}

struct Options {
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

// Far beyond any machine's cores; a larger count is surely a typing error.
constexpr std::int32_t kMostThreads = 1024;

std::int32_t CountOfAtLeast(std::string_view text, std::int32_t least) {
    const std::int32_t value = ParseInteger(text);
    if (value < least) {
        throw UsageError{"'" + std::string(text) + "' must be at least " + std::to_string(least)};
    }
    return value;
}

ForceLaw LawNamed(std::string_view name) {
    if (const std::optional<ForceLaw> law = ParseLaw(name)) return *law;
    throw UsageError{"unknown force formula '" + std::string(name) + "' (" + LawNameList() + ")"};
}

// The files an option writes, besides OUT. A further output option joins here
// with one line.
std::vector<std::pair<std::string, const std::string*>> OutputOptions(const Options& options) {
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
    if (a == "-" && b == "-") return true;
    if (a == "-") return SameFileAsDescriptor(STDOUT_FILENO, b);
    if (b == "-") return SameFileAsDescriptor(STDOUT_FILENO, a);
    return SameFile(a, b);
}

// An output option naming IN or OUT would write its text over a world, and
// two naming one file would mix their texts: refused before anything is written.
void CheckOutputsApart(const Options& options) {
    std::vector<std::pair<std::string, const std::string*>> taken = {{"IN", &options.in}};
    if (!options.out.empty()) taken.emplace_back("OUT", &options.out);
    for (const auto& [option, name] : OutputOptions(options)) {
        if (name->empty()) continue;
        for (const auto& [other, otherName] : taken) {
            if (SameTarget(*name, *otherName)) {
                throw UsageError{"'" + option + "' names the same file as " + other};
            }
        }
        taken.emplace_back("'" + option + "'", name);
    }
    // The listing follows the CSV texts on standard output, but must not land in a world.
    if (options.listing) {
        for (const auto& [world, name] : {std::pair{"IN", &options.in}, {"OUT", &options.out}}) {
            if (!name->empty() && SameTarget("-", *name)) {
                throw UsageError{"'--listing' writes to the same file as " + std::string(world)};
            }
        }
    }
}

// A resumed run cuts its outputs back to the checkpoint, which standard output
// cannot do.
void CheckCheckpointOptions(const Options& options) {
    if (options.checkpoint.empty()) {
        if (options.checkpointEvery) {
            throw UsageError{"option '--checkpoint-every' needs '--checkpoint'"};
        }
        return;
    }
    if (options.checkpoint == "-") throw UsageError{"'--checkpoint' cannot be standard output"};
    for (const auto& [option, name] : OutputOptions(options)) {
        if (*name == "-") {
            throw UsageError{"'" + option + " -' cannot be resumed: '--checkpoint' needs files"};
        }
    }
}

// Throws UsageError or ConversionError; returns nullopt for --help.
std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
                throw UsageError{"unknown option '" + arg + "'"};
            }
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const auto needValue = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= argc) throw UsageError{"option '" + arg + "' needs a value"};
            return argv[++i];
        };
        const auto noValue = [&] {
            if (value) throw UsageError{"option '" + arg + "' takes no value"};
        };
        if (arg == "--help") {
            return std::nullopt;
        } else if (arg == "--steps") {
            options.steps = CountOfAtLeast(needValue(), 0);
        } else if (arg == "--law") {
            options.step.law = LawNamed(needValue());
        } else if (arg == "--cool") {
            noValue();
            options.step.cool = true;
        } else if (arg == "--no-blockade") {
            noValue();
            options.step.blockade = false;
        } else if (arg == "--dt") {
            options.dt = ParseFloat(needValue(), '.');
        } else if (arg == "--csv") {
            options.csv = needValue();
            if (options.csv.empty()) throw UsageError{"option '--csv' needs a file name"};
        } else if (arg == "--diagnostics") {
            options.diagnostics = needValue();
            if (options.diagnostics.empty()) {
                throw UsageError{"option '--diagnostics' needs a file name"};
            }
        } else if (arg == "--xyz" || arg == "--checkpoint") {
            std::string& name = arg == "--xyz" ? options.xyz : options.checkpoint;
            name = needValue();
            if (name.empty()) throw UsageError{"option '" + arg + "' needs a file name"};
        } else if (arg == "--checkpoint-every") {
            options.checkpointEvery = CountOfAtLeast(needValue(), 1);
        } else if (arg == "--every") {
            options.every = CountOfAtLeast(needValue(), 1);
        } else if (arg == "--listing") {
            noValue();
            options.listing = true;
        } else if (arg == "--force") {
            noValue();
            options.force = true;
        } else if (arg == "--velocities") {
            noValue();
            options.velocities = true;
        } else if (arg == "--threads") {
            const std::string text = needValue();
            options.threads = CountOfAtLeast(text, 1);
            // A count is typed as digits; " 2" or "+3" is more likely a slip.
            if (!std::all_of(text.begin(), text.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                throw UsageError{"'" + text + "' is not a valid integer value"};
            }
            if (*options.threads > kMostThreads) {
                throw UsageError{"'" + text + "' must be at most " + std::to_string(kMostThreads)};
            }
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    if (files.empty()) throw UsageError{"no input world file"};
    if (files.size() > 2) throw UsageError{"too many file names"};
    for (const std::string& file : files) {
        if (file.empty()) throw UsageError{"an empty file name"};
    }
    options.in = files[0];
    if (files.size() == 2) options.out = files[1];
    CheckOutputsApart(options);
    CheckCheckpointOptions(options);
    return options;
}

// The --csv file's columns: one row per present gravon.
constexpr const char* kTrajectoryCsvHeader = "step,slot,A,B,X,Y,Z,V,U,W";

// Rows of a CSV file; the first write error is kept and reported at the end.
// Only whole rows are handed to the file, and a write a signal interrupts goes
// on, so an interrupted run leaves every row of its passes whole.
class CsvWriter {
public:
    // Throws IOError.
    void open(const std::string& name, const char* header) {
        name_ = name == "-" ? "standard output" : name;
        if (name == "-") {
            fd_ = STDOUT_FILENO;
        } else {
            owned_ = OpenForStreaming(name);
            fd_ = owned_.get();
        }
        if (header != nullptr) line(header);
    }
    // Goes on with a file that a checkpoint counted mark.bytes of, already cut
    // back to them.
    void resume(FileDescriptor fd, const OutputMark& mark) {
        name_ = mark.file;
        owned_ = std::move(fd);
        fd_ = owned_.get();
        bytes_ = mark.bytes;
        digest_.Restore(mark.digest);
    }
    void line(const std::string& text) {
        write(text);
        write("\n");
    }
    void write(std::string_view text) {
        if (fd_ < 0) return;
        buffer_ += text;
        digest_.Add(text);
        bytes_ += text.size();
        if (buffer_.size() >= kFlushAt) flush();
    }
    // Sends everything written so far to the disk and says how much that is,
    // for a checkpoint. False when the file has failed.
    bool mark(OutputMark& mark) {
        if (fd_ < 0 || error_ != 0) return false;
        flush();
        if (error_ != 0) return false;
        // A device (/dev/null) has nothing to sync.
        if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
            error_ = errno;
            return false;
        }
        mark.file = name_;
        mark.bytes = bytes_;
        mark.digest = digest_.Value();
        return true;
    }
    void rows(const World& world, std::int32_t step) {
        if (fd_ < 0) return;
        std::string row;
        for (GravonIndex k = 1; k <= GravonCount; ++k) {
            if (world.Present[k] == 0) continue;
            row = std::to_string(step) + ',' + std::to_string(k);
            for (const SlotArray* array :
                 {&world.A, &world.B, &world.X, &world.Y, &world.Z, &world.V, &world.U, &world.W}) {
                (row += ',') += FormatExact((*array)[k]);
            }
            line(row);
        }
    }
    // A write failed (a closed pipe, a full disk): the run has no reason to go on.
    bool failed() const { return error_ != 0; }
    // 0, or the errno of the first failed write.
    int close() {
        if (fd_ < 0) return 0;
        flush();
        if (owned_.is_open()) {
            if (const int err = owned_.close(); err != 0 && error_ == 0) error_ = err;
        }
        fd_ = -1;
        return error_;
    }
    const std::string& name() const { return name_; }

private:
    static constexpr std::size_t kFlushAt = 65536;

    void flush() {
        if (error_ == 0 && !buffer_.empty())
            error_ = WriteFully(fd_, buffer_.data(), buffer_.size());
        buffer_.clear();
    }

    FileDescriptor owned_;
    int fd_ = -1;
    std::string buffer_;
    std::string name_;
    int error_ = 0;
    std::uint64_t bytes_ = 0;
    Digest digest_;
};

// A bar on a terminal, shown once a run has taken longer than a moment.
class Progress {
public:
    explicit Progress(std::int32_t total)
        : total_(total), enabled_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}
    void update(std::int32_t done) {
        if (!enabled_) return;
        const auto now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) ||
            now - last_ < std::chrono::milliseconds(200)) {
            return;
        }
        last_ = now;
        shown_ = true;
        const int width = 40;
        const int filled = static_cast<int>(static_cast<double>(done) / total_ * width);
        std::fprintf(stderr, "\r[%s%s] %d/%d passes", std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), done, total_);
        std::fflush(stderr);
    }
    ~Progress() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    std::int32_t total_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point last_{};
};

// The signal that asked the run to end, or 0.
volatile std::sig_atomic_t g_signal = 0;

void Interrupt(int signal) {
    g_signal = signal;
}

void CatchSignals() {
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    // Interrupted writes are taken up again, so the rows of the passes made
    // reach a slow reader whole; SA_RESETHAND lets a second signal end the
    // program at once, also while a write waits for a reader that never reads.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    // A closed pipe is a failed write to report, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
}

void Report(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

// What a resumed run must share with the run that made the checkpoint: the
// options that shape the outputs' bytes. --threads gives the same bits for
// every count, and --steps may grow.
CheckpointState CheckpointBase(const Options& options, const std::string& inBytes) {
    CheckpointState state;
    Digest in;
    in.Add(inBytes);
    state.inDigest = in.Value();
    const auto flag = [](bool value) { return std::string(value ? "on" : "off"); };
    state.settings = {
        {"--law", std::string(ForceLawName(options.step.law))},
        {"--cool", flag(options.step.cool)},
        {"--no-blockade", flag(!options.step.blockade)},
        {"--dt", options.dt ? FormatExact(*options.dt) : ""},
        {"--csv", options.csv},
        {"--diagnostics", options.diagnostics},
        {"--xyz", options.xyz},
        {"--every", std::to_string(options.every)},
        {"--checkpoint-every", std::to_string(options.checkpointEvery.value_or(0))},
        {"--listing", flag(options.listing)},
        {"--velocities", flag(options.velocities)},
        {"OUT", options.out},
    };
    return state;
}

int Run(const Options& options) {
    // Any file of a world's size or more reads as a world: writing OUT over a
    // picture or a table would lose it for good.
    if (!options.force && !options.out.empty()) {
        if (const std::optional<std::uintmax_t> size = ForeignFileSize(options.out)) {
            Report(options.out + ": holds " + std::to_string(*size) +
                   " bytes, not a Korvelan world; --force replaces it");
            return kExitUsage;
        }
    }
    CatchSignals();
    World world;
    DocumentNames names;
    Session session{world, names, RecordBuffer()};
    try {
        ReadWorld(session, options.in);
    } catch (const IOError& e) {
        Report(options.in + ": " + e.what());
        return kExitUsage;
    }
    // A checkpoint of this run, if one was made, takes the place of IN's world.
    CheckpointState checkpointBase;
    std::optional<LoadedCheckpoint> resumed;
    if (!options.checkpoint.empty()) {
        try {
            checkpointBase = CheckpointBase(options, ReadWholeRegularFile(options.in));
            resumed = ReadCheckpoint(options.checkpoint);
            if (resumed) {
                const std::string differs =
                    CheckpointMismatch(resumed->state, checkpointBase, options.steps);
                if (!differs.empty()) {
                    throw CheckpointError{"'" + options.checkpoint +
                                          "' was made by another run: " + differs};
                }
            }
        } catch (const IOError& e) {
            Report(options.in + ": " + e.what());
            return kExitUsage;
        } catch (const CheckpointError& e) {
            Report("checkpoint " + e.text);
            return kExitUsage;
        }
        if (resumed) {
            RecordBuffer() = resumed->record;
            UnpackWorld(RecordBuffer(), world);
            world.StepCount = resumed->state.pass;
        }
    }
    if (options.dt) world.Dt = *options.dt;
    // Said before the run, so that a long run nobody will see can be stopped.
    if (options.out.empty() && options.csv.empty() && options.diagnostics.empty() &&
        options.xyz.empty() && !options.listing) {
        Report("no OUT.gwo, --csv, --diagnostics or --listing given: the run writes nothing");
    }
    // More threads than cores would only wait for each other.
    const int cores = UsableCores();
    SetStepThreads(std::min(options.threads.value_or(cores), cores));

    CsvWriter csv;
    CsvWriter diagnostics;
    CsvWriter xyz;
    const std::string diagnosticsHeader = DiagnosticsCsvHeader();
    ConservationWatch watch;
    const struct {
        CsvWriter& writer;
        const std::string& name;
        const char* header;
        const char* option;
    } writers[] = {
        {csv, options.csv, kTrajectoryCsvHeader, "--csv"},
        {diagnostics, options.diagnostics, diagnosticsHeader.c_str(), "--diagnostics"},
        {xyz, options.xyz, nullptr, "--xyz"},
    };
    for (const auto& w : writers) {
        if (w.name.empty()) continue;
        try {
            if (resumed) {
                const auto& marks = resumed->state.outputs;
                const auto mark = std::find_if(marks.begin(), marks.end(),
                                               [&](const auto& m) { return m.option == w.option; });
                if (mark == marks.end()) {
                    throw CheckpointError{"'" + options.checkpoint + "' has no " + w.option};
                }
                w.writer.resume(ReopenCutBack(*mark), *mark);
            } else {
                w.writer.open(w.name, w.header);
            }
        } catch (const IOError& e) {
            Report(w.name + ": " + e.what());
            for (const auto& other : writers) other.writer.close();
            return kExitOutputFailed;
        } catch (const CheckpointError& e) {
            Report("checkpoint: " + e.text);
            for (const auto& other : writers) other.writer.close();
            return kExitUsage;
        }
    }
    // The slots of the first frame make every frame, also after a resume.
    const XyzTrajectory trajectory =
        resumed ? XyzTrajectory(resumed->state.xyzSlots) : XyzTrajectory(world);
    PassSettings settings;
    settings.step = options.step;
    settings.listVelocities = options.velocities;

    if (resumed) watch.Recall(resumed->state.watch);
    const auto writeRows = [&](std::int32_t pass) {
        csv.rows(world, pass);
        if (!options.diagnostics.empty()) {
            diagnostics.line(DiagnosticsCsvRow(watch.Take(world, settings.step, pass)));
        }
        if (!options.xyz.empty()) xyz.write(trajectory.Frame(world, pass, options.step));
    };

    int status = kExitOk;
    std::int32_t count = resumed ? resumed->state.pass : 0;
    std::optional<std::int32_t> checkpointed;
    if (resumed) checkpointed = count;
    // False when an output or the checkpoint itself failed: the run ends.
    const auto writeCheckpoint = [&]() -> bool {
        if (options.checkpoint.empty() || checkpointed == count) return true;
        CheckpointState state = checkpointBase;
        state.pass = count;
        state.xyzSlots = trajectory.Slots();
        state.watch = watch.Remembered();
        for (const auto& w : writers) {
            if (w.name.empty()) continue;
            OutputMark mark;
            mark.option = w.option;
            if (!w.writer.mark(mark)) return false;
            state.outputs.push_back(mark);
        }
        PackWorld(world, RecordBuffer());
        try {
            WriteCheckpoint(options.checkpoint, RecordBuffer(), state);
        } catch (const IOError& e) {
            Report(options.checkpoint + ": " + e.what());
            status = kExitOutputFailed;
            return false;
        }
        checkpointed = count;
        return true;
    };
    const std::int32_t checkpointEvery = options.checkpointEvery.value_or(1000);
    bool checkpointFailed = false;
    if (!resumed) {
        writeRows(count);
        checkpointFailed = !writeCheckpoint();
    }
    {
        Progress progress(options.steps);
        try {
            while (count < options.steps && !g_signal && !csv.failed() && !diagnostics.failed() &&
                   !xyz.failed() && !checkpointFailed) {
                RunPass(world, settings, count);
                watch.AfterPass(world, settings.step, count);
                if (count % options.every == 0) writeRows(count);
                if (count % checkpointEvery == 0) checkpointFailed = !writeCheckpoint();
                progress.update(count);
            }
            // The last pass, or the one a signal stopped at, is where a
            // resume goes on (with nothing left to do when the run is whole).
            if (!checkpointFailed) checkpointFailed = !writeCheckpoint();
        } catch (const ArithmeticFault& fault) {
            // The world keeps the current values the faulting pass left: a fault
            // in the step's first phase leaves those of the last pass, one among
            // gravons 41 to 44 comes after 1 to 40 have moved, and one in the live
            // centre of mass after the whole step.
            status = kExitFault;
            std::fprintf(stderr, "%s: pass %d: %s%s\n", kProgram, count + 1, fault.what(),
                         FaultPairText(fault).c_str());
        }
    }
    if (status == kExitOk && g_signal) {
        status = kExitSignalBase + g_signal;
        Report("interrupted after pass " + std::to_string(count));
    } else if (status != kExitFault && count < options.steps) {
        Report("run stopped after pass " + std::to_string(count));
    }

    // A failed output wins over every other status: the caller must not take
    // what it has for the whole result.
    for (CsvWriter* writer : {&csv, &diagnostics, &xyz}) {
        if (const int err = writer->close(); err != 0) {
            Report(writer->name() + ": " + IOErrorFromErrno(err).what());
            status = kExitOutputFailed;
        }
    }
    if (!options.out.empty()) {
        try {
            WriteWorld(session, options.out);
        } catch (const IOError& e) {
            Report(options.out + ": " + e.what());
            status = kExitOutputFailed;
        }
    }
    if (options.listing) {
        std::string text;
        for (const auto& row : ListingCells(world, options.velocities)) {
            for (std::size_t column = 0; column < row.size(); ++column) {
                (text += row[column]) += column + 1 < row.size() ? '\t' : '\n';
            }
        }
        if (const int err = WriteFully(STDOUT_FILENO, text.data(), text.size()); err != 0) {
            Report(std::string("standard output: ") + IOErrorFromErrno(err).what());
            status = kExitOutputFailed;
        }
    }
    return status;
}

}  // namespace
}  // namespace korvelan

int main(int argc, char** argv) {
    using namespace korvelan;
    std::optional<Options> options;
    try {
        options = ParseArguments(argc, argv);
    } catch (const UsageError& e) {
        Report(e.text);
        std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
        return kExitUsage;
    } catch (const ConversionError& e) {
        Report(e.what());
        std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
        return kExitUsage;
    }
    if (!options) {
        std::fputs(Usage().c_str(), stdout);
        return kExitOk;
    }
    return Run(*options);
}
