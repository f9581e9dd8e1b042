// korvelan-run: runs a world file for a number of passes without a window, for
// scripted experiments. The passes are the window's own (RunPass), so a world
// run here and a world run on screen agree bit for bit.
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

#include "core/failure.h"
#include "core/number_text.h"
#include "core/step.h"
#include "core/worker_team.h"
#include "documents/io_error.h"
#include "documents/listing.h"
#include "documents/world_file.h"
#include "documents/world_record.h"

namespace korvelan {
namespace {

constexpr const char* kProgram = "korvelan-run";

constexpr int kExitOk = 0;
constexpr int kExitOutputFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFault = 3;
constexpr int kExitInterrupted = 130;

constexpr const char* kUsage =
    "Usage: korvelan-run [OPTION]... IN.gwo [OUT.gwo]\n"
    "Runs the world of IN.gwo for a number of passes of the run loop and writes\n"
    "the world after the last finished pass to OUT.gwo.\n"
    "\n"
    "  --steps N      passes to run (default 1)\n"
    "  --law LAW      force formula: E, PE or PES (default PE)\n"
    "  --cool         damp velocities by 0.99 per step\n"
    "  --no-blockade  let gravons 41 to 48 move freely\n"
    "  --dt VALUE     time step instead of the file's (decimal point '.')\n"
    "  --csv FILE     write step,slot,A,B,X,Y,Z,V,U,W of every present gravon at\n"
    "                 step 0 and every K-th step ('-' for standard output)\n"
    "  --every K      the K of --csv (default 1)\n"
    "  --listing      print the listing grid after the run, cells separated by tabs\n"
    "  --velocities   the listing shows velocities instead of positions\n"
    "  --threads N    threads for each step (default: one per usable core; more are\n"
    "                 capped at that; 1 when many runs share the machine)\n"
    "  --help         show this text\n"
    "\n"
    "Numbers in the CSV carry 21 significant digits, enough to recover every value\n"
    "exactly. Interrupting (Ctrl+C) ends the run after the pass in progress.\n"
    "\n"
    "Exit status: 0 success; 1 an output file could not be written; 2 bad usage or\n"
    "an input that cannot be read; 3 an arithmetic fault (OUT.gwo still receives the\n"
    "last finished pass); 130 interrupted (likewise).\n";

struct Options {
    std::int32_t steps = 1;
    StepSettings step;  // the main window's start state: PE, Blockade on, Cool off
    std::optional<Extended80> dt;
    std::string csv;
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
    if (name == "E") return ForceLaw::E;
    if (name == "PE") return ForceLaw::PE;
    if (name == "PES") return ForceLaw::PES;
    throw UsageError{"unknown force formula '" + std::string(name) + "' (E, PE or PES)"};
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
    options.in = files[0];
    if (files.size() == 2) options.out = files[1];
    return options;
}

// Rows of the CSV file; write errors are collected and reported at the end.
class CsvWriter {
public:
    bool open(const std::string& name) {
        name_ = name;
        if (name == "-") {
            file_ = stdout;
        } else {
            file_ = std::fopen(name.c_str(), "w");
            if (file_ == nullptr) {
                error_ = errno;
                return false;
            }
        }
        std::fputs("step,slot,A,B,X,Y,Z,V,U,W\n", file_);
        return true;
    }
    void rows(const World& world, std::int32_t step) {
        if (file_ == nullptr) return;
        for (GravonIndex k = 1; k <= GravonCount; ++k) {
            if (world.Present[k] == 0) continue;
            std::fprintf(file_, "%d,%d", step, k);
            for (const SlotArray* array :
                 {&world.A, &world.B, &world.X, &world.Y, &world.Z, &world.V, &world.U, &world.W}) {
                std::fprintf(file_, ",%.21Lg", (*array)[k]);
            }
            std::fputc('\n', file_);
        }
    }
    // 0, or the errno of the first failed write.
    int close() {
        if (file_ == nullptr) return error_;
        const bool failed = std::ferror(file_) != 0;
        const int writeError = errno;
        const int rc = file_ == stdout ? std::fflush(file_) : std::fclose(file_);
        const int closeError = errno;
        file_ = nullptr;
        if (failed) return writeError != 0 ? writeError : EIO;
        return rc == 0 ? 0 : closeError;
    }
    const std::string& name() const { return name_; }

private:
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

volatile std::sig_atomic_t g_interrupted = 0;

void Interrupt(int) {
    g_interrupted = 1;
}

void Report(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

int Run(const Options& options) {
    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);
    WorldRecord& record = RecordBuffer();
    try {
        ReadWorldFile(options.in, record);
    } catch (const IOError& e) {
        Report(options.in + ": " + e.what());
        return kExitUsage;
    }
    World world;
    UnpackWorld(record, world);
    if (options.dt) world.Dt = *options.dt;
    // More threads than cores would only wait for each other.
    const int cores = UsableCores();
    SetStepThreads(std::min(options.threads.value_or(cores), cores));

    CsvWriter csv;
    if (!options.csv.empty() && !csv.open(options.csv)) {
        Report(options.csv + ": " + IOErrorFromErrno(csv.close(), options.csv).what());
        return kExitOutputFailed;
    }

    PassSettings settings;
    settings.step = options.step;
    settings.listVelocities = options.velocities;

    int status = kExitOk;
    std::int32_t count = 0;
    csv.rows(world, count);
    {
        Progress progress(options.steps);
        try {
            while (count < options.steps && !g_interrupted) {
                RunPass(world, settings, count);
                if (count % options.every == 0) csv.rows(world, count);
                progress.update(count);
            }
        } catch (const ArithmeticFault& fault) {
            // The current values are still those of the last finished pass.
            status = kExitFault;
            std::fprintf(stderr, "%s: pass %d: %s\n", kProgram, count + 1, fault.what());
        }
    }
    if (status == kExitOk && g_interrupted) {
        status = kExitInterrupted;
        Report("interrupted after pass " + std::to_string(count));
    }

    if (const int err = csv.close(); err != 0) {
        Report(csv.name() + ": " + IOErrorFromErrno(err, csv.name()).what());
        if (status == kExitOk) status = kExitOutputFailed;
    }
    if (!options.out.empty()) {
        PackWorld(world, record);
        try {
            WriteWorldFile(options.out, record);
        } catch (const IOError& e) {
            Report(options.out + ": " + e.what());
            if (status == kExitOk) status = kExitOutputFailed;
        }
    }
    if (options.listing) {
        for (const auto& row : ListingCells(world, options.velocities)) {
            for (std::size_t column = 0; column < row.size(); ++column) {
                std::fputs(row[column].c_str(), stdout);
                std::fputc(column + 1 < row.size() ? '\t' : '\n', stdout);
            }
        }
        if (std::fflush(stdout) != 0 && status == kExitOk) status = kExitOutputFailed;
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
