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
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "core/step.h"
#include "core/worker_team.h"
#include "documents/file_io.h"
#include "documents/io_error.h"
#include "documents/listing.h"
#include "documents/session.h"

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
    "                 write pass,present,kinetic_energy,momentum_x..z,centre_x..z,\n"
    "                 gyration_radius,min_distance,min_pair_i,min_pair_j at pass 0\n"
    "                 and every K-th pass ('-' for standard output); FILE must not\n"
    "                 name IN, OUT or the --csv file\n"
    "  --every K      the K of --csv and --diagnostics (default 1)\n"
    "  --listing      print the listing grid after the run, cells separated by tabs\n"
    "  --velocities   the listing shows velocities instead of positions\n"
    "  --threads N    threads for each step (default: one per usable core; more are\n"
    "                 capped at that; 1 when many runs share the machine)\n"
    "  --help         show this text\n"
    "\n"
    "Numbers in the CSV carry 21 significant digits, enough to recover every value\n"
    "exactly. Ctrl+C, SIGTERM or SIGHUP ends the run after the pass in progress; a\n"
    "second one ends the program at once. An output that fails (a closed pipe)\n"
    "ends the run too. OUT.gwo is written in every case.\n"
    "\n"
    "IN.gwo must be a regular file; OUT.gwo and FILE may also be a device such as\n"
    "/dev/null. A fifo is refused: the runner never waits for one.\n"
    "\n"
    "Exit status: 0 success; 1 an output (OUT.gwo, the CSV or the listing) could\n"
    "not be written, which wins over 3 and 128+N; 2 bad usage or an input that\n"
    "cannot be read; 3 an arithmetic fault (OUT.gwo receives the world as the\n"
    "faulting pass left its current values: a fault in the live centre of mass\n"
    "comes after the step has moved the gravons); 128+N ended by signal N (OUT.gwo\n"
    "receives the last finished pass): 129 SIGHUP, 130 SIGINT (Ctrl+C), 143 SIGTERM.\n";

struct Options {
    std::int32_t steps = 1;
    StepSettings step;  // the main window's start state: PE, Blockade on, Cool off
    std::optional<Extended80> dt;
    std::string csv;
    std::string diagnostics;
    std::int32_t every = 1;
    bool listing = false;
    bool velocities = false;
    std::optional<int> threads;
    std::string in;
    std::string out;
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
    };
}

// An output option naming IN or OUT would write its text over a world, and
// two naming one file would mix their texts: refused before anything is written.
void CheckOutputsApart(const Options& options) {
    std::vector<std::pair<std::string, const std::string*>> taken = {{"IN", &options.in}};
    if (!options.out.empty()) taken.emplace_back("OUT", &options.out);
    for (const auto& [option, name] : OutputOptions(options)) {
        if (name->empty()) continue;
        for (const auto& [other, otherName] : taken) {
            if (SameFile(*name, *otherName)) {
                throw UsageError{"'" + option + "' names the same file as " + other};
            }
        }
        taken.emplace_back("'" + option + "'", name);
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
        } else if (arg == "--every") {
            options.every = CountOfAtLeast(needValue(), 1);
        } else if (arg == "--listing") {
            noValue();
            options.listing = true;
        } else if (arg == "--velocities") {
            noValue();
            options.velocities = true;
        } else if (arg == "--threads") {
            const std::string text = needValue();
            options.threads = CountOfAtLeast(text, 1);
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
    return options;
}

// The --csv file's columns: one row per present gravon.
constexpr const char* kTrajectoryCsvHeader = "step,slot,A,B,X,Y,Z,V,U,W";

// Rows of a CSV file; the first write error is kept and reported at the end.
class CsvWriter {
public:
    // Throws IOError.
    void open(const std::string& name, const char* header) {
        name_ = name == "-" ? "standard output" : name;
        if (name == "-") {
            file_ = stdout;
        } else {
            FileDescriptor fd = OpenForStreaming(name);
            file_ = ::fdopen(fd.get(), "w");
            if (file_ == nullptr) throw IOErrorFromErrno(errno);
            fd.release();
        }
        std::fputs(header, file_);
        std::fputc('\n', file_);
        NoteError();
    }
    void line(const std::string& text) {
        if (file_ == nullptr) return;
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
        NoteError();
    }
    void rows(const World& world, std::int32_t step) {
        if (file_ == nullptr) return;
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
        if (file_ == nullptr) return 0;
        const int rc = file_ == stdout ? std::fflush(file_) : std::fclose(file_);
        if (rc != 0 && error_ == 0) error_ = errno;
        file_ = nullptr;
        return error_;
    }
    const std::string& name() const { return name_; }

private:
    // Right after the writes, while errno still tells why they failed.
    void NoteError() {
        if (error_ == 0 && std::ferror(file_) != 0) error_ = errno != 0 ? errno : EIO;
    }

    std::FILE* file_ = nullptr;
    std::string name_;
    int error_ = 0;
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
    // Without SA_RESTART a call that waits (a write to a pipe nobody reads)
    // returns at the signal instead of going on waiting; SA_RESETHAND lets a
    // second signal end the program at once.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    // A closed pipe is a failed write to report, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
}

void Report(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

int Run(const Options& options) {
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
    if (options.dt) world.Dt = *options.dt;
    // Said before the run, so that a long run nobody will see can be stopped.
    if (options.out.empty() && options.csv.empty() && options.diagnostics.empty() &&
        !options.listing) {
        Report("no OUT.gwo, --csv, --diagnostics or --listing given: the run writes nothing");
    }
    // More threads than cores would only wait for each other.
    const int cores = UsableCores();
    SetStepThreads(std::min(options.threads.value_or(cores), cores));

    CsvWriter csv;
    CsvWriter diagnostics;
    const struct {
        CsvWriter& writer;
        const std::string& name;
        const char* header;
    } writers[] = {
        {csv, options.csv, kTrajectoryCsvHeader},
        {diagnostics, options.diagnostics, kDiagnosticsCsvHeader},
    };
    for (const auto& w : writers) {
        if (w.name.empty()) continue;
        try {
            w.writer.open(w.name, w.header);
        } catch (const IOError& e) {
            Report(w.name + ": " + e.what());
            for (const auto& other : writers) other.writer.close();
            return kExitOutputFailed;
        }
    }
    const auto writeRows = [&](std::int32_t pass) {
        csv.rows(world, pass);
        if (!options.diagnostics.empty()) {
            diagnostics.line(DiagnosticsCsvRow(pass, ComputeDiagnostics(world)));
        }
    };

    PassSettings settings;
    settings.step = options.step;
    settings.listVelocities = options.velocities;

    int status = kExitOk;
    std::int32_t count = 0;
    writeRows(count);
    {
        Progress progress(options.steps);
        try {
            while (count < options.steps && !g_signal && !csv.failed() && !diagnostics.failed()) {
                RunPass(world, settings, count);
                if (count % options.every == 0) writeRows(count);
                progress.update(count);
            }
        } catch (const ArithmeticFault& fault) {
            // The world keeps the current values the faulting pass left: a fault
            // in the step's first phase leaves those of the last pass, one among
            // gravons 41 to 44 comes after 1 to 40 have moved, and one in the live
            // centre of mass after the whole step.
            status = kExitFault;
            std::fprintf(stderr, "%s: pass %d: %s\n", kProgram, count + 1, fault.what());
        }
    }
    if (status == kExitOk && g_signal) {
        status = kExitSignalBase + g_signal;
        Report("interrupted after pass " + std::to_string(count));
    } else if (status == kExitOk && count < options.steps) {
        Report("run stopped after pass " + std::to_string(count));
    }

    // A failed output wins over every other status: the caller must not take
    // what it has for the whole result.
    for (CsvWriter* writer : {&csv, &diagnostics}) {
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
        for (const auto& row : ListingCells(world, options.velocities)) {
            for (std::size_t column = 0; column < row.size(); ++column) {
                std::fputs(row[column].c_str(), stdout);
                std::fputc(column + 1 < row.size() ? '\t' : '\n', stdout);
            }
        }
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            Report(std::string("standard output: ") + IOErrorFromErrno(errno).what());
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
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    return Run(*options);
}
