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
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "core/step.h"
#include "core/worker_team.h"
#include "documents/exports/trajectory_csv.h"
#include "documents/exports/xyz_trajectory.h"
#include "documents/file_io.h"
#include "documents/foreign_file.h"
#include "documents/io_error.h"
#include "documents/session.h"
#include "tools/run_checkpoint.h"
#include "tools/run_options.h"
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

// Rows of a CSV file; the first write error is kept and reported at the end.
// Only whole rows are handed to the file, and a write a signal interrupts goes
// on, so an interrupted run leaves every row of its passes whole.
class CsvWriter {
public:
    // Throws IOError. An empty header writes none.
    void open(const std::string& name, std::string_view header) {
        name_ = name == "-" ? "standard output" : name;
        if (name == "-") {
            fd_ = STDOUT_FILENO;
        } else {
            owned_ = OpenForStreaming(name);
            fd_ = owned_.get();
        }
        if (!header.empty()) line(header);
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
    // A line, handed to the file with its line end.
    void line(std::string_view text) {
        append(text);
        append("\n");
        flushIfFull();
    }
    // Whole lines, such as a pass's rows.
    void write(std::string_view text) {
        append(text);
        flushIfFull();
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

    void append(std::string_view text) {
        if (fd_ < 0) return;
        buffer_ += text;
        digest_.Add(text);
        bytes_ += text.size();
    }
    void flushIfFull() {
        if (buffer_.size() >= kFlushAt) flush();
    }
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
CheckpointState CheckpointBase(const RunOptions& options, const std::string& inBytes) {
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

// One run, step by step. A step that ends the run early gives its exit status.
class Runner {
public:
    explicit Runner(const RunOptions& options) : options_(options) {}

    int Run() {
        if (const auto refused = RefuseForeignOut()) return *refused;
        CatchSignals();
        if (const auto failed = ReadIn()) return *failed;
        if (const auto failed = ResumeFromCheckpoint()) return *failed;
        Prepare();
        if (const auto failed = OpenOutputs()) return *failed;
        RunPasses();
        CloseOutputs();
        WriteOut();
        PrintListing();
        return status_;
    }

private:
    // An output file, its option and the header it starts with.
    struct Output {
        CsvWriter& writer;
        const std::string& name;
        std::string header;
        const char* option;
    };

    // Any file of a world's size or more reads as a world: writing OUT over a
    // picture or a table would lose it for good.
    std::optional<int> RefuseForeignOut() const {
        if (options_.force || options_.out.empty()) return std::nullopt;
        if (const std::optional<std::uintmax_t> size = ForeignFileSize(options_.out)) {
            Report(options_.out + ": holds " + std::to_string(*size) +
                   " bytes, not a Korvelan world; --force replaces it");
            return kExitUsage;
        }
        return std::nullopt;
    }

    std::optional<int> ReadIn() {
        try {
            ReadWorld(session_, options_.in);
        } catch (const IOError& e) {
            Report(options_.in + ": " + e.what());
            return kExitUsage;
        }
        return std::nullopt;
    }

    // A checkpoint of this run, if one was made, takes the place of IN's world.
    std::optional<int> ResumeFromCheckpoint() {
        if (options_.checkpoint.empty()) return std::nullopt;
        try {
            checkpointBase_ = CheckpointBase(options_, ReadWholeRegularFile(options_.in));
            resumed_ = ReadCheckpoint(options_.checkpoint);
            if (resumed_) {
                const std::string differs =
                    CheckpointMismatch(resumed_->state, checkpointBase_, options_.steps);
                if (!differs.empty()) {
                    throw CheckpointError{"'" + options_.checkpoint +
                                          "' was made by another run: " + differs};
                }
            }
        } catch (const IOError& e) {
            Report(options_.in + ": " + e.what());
            return kExitUsage;
        } catch (const CheckpointError& e) {
            Report("checkpoint " + e.text);
            return kExitUsage;
        }
        if (resumed_) {
            RecordBuffer() = resumed_->record;
            UnpackWorld(RecordBuffer(), world_);
            world_.StepCount = resumed_->state.pass;
        }
        return std::nullopt;
    }

    void Prepare() {
        if (options_.dt) world_.Dt = *options_.dt;
        // Said before the run, so that a long run nobody will see can be stopped.
        if (options_.out.empty() && options_.csv.empty() && options_.diagnostics.empty() &&
            options_.xyz.empty() && !options_.listing) {
            Report("no OUT.gwo, --csv, --diagnostics or --listing given: the run writes nothing");
        }
        // More threads than cores would only wait for each other.
        const int cores = UsableCores();
        SetStepThreads(std::min(options_.threads.value_or(cores), cores));
        settings_.step = options_.step;
        settings_.listVelocities = options_.velocities;
    }

    // Each output new, or cut back to where the checkpoint left it.
    std::optional<int> OpenOutputs() {
        for (const Output& o : outputs_) {
            if (o.name.empty()) continue;
            try {
                if (resumed_) {
                    const auto& marks = resumed_->state.outputs;
                    const auto mark = std::find_if(marks.begin(), marks.end(), [&](const auto& m) {
                        return m.option == o.option;
                    });
                    if (mark == marks.end()) {
                        throw CheckpointError{"'" + options_.checkpoint + "' has no " + o.option};
                    }
                    o.writer.resume(ReopenCutBack(*mark), *mark);
                } else {
                    o.writer.open(o.name, o.header);
                }
            } catch (const IOError& e) {
                Report(o.name + ": " + e.what());
                for (const Output& other : outputs_) other.writer.close();
                return kExitOutputFailed;
            } catch (const CheckpointError& e) {
                Report("checkpoint: " + e.text);
                for (const Output& other : outputs_) other.writer.close();
                return kExitUsage;
            }
        }
        // The slots of the first frame make every frame, also after a resume.
        trajectory_ = resumed_ ? XyzTrajectory(resumed_->state.xyzSlots) : XyzTrajectory(world_);
        if (resumed_) {
            watch_.Recall(resumed_->state.watch);
            count_ = resumed_->state.pass;
            checkpointed_ = count_;
        }
        return std::nullopt;
    }

    void WriteRows() {
        if (!options_.csv.empty()) csv_.write(TrajectoryCsvRows(world_, count_));
        if (!options_.diagnostics.empty()) {
            diagnostics_.line(DiagnosticsCsvRow(watch_.Take(world_, settings_.step, count_)));
        }
        if (!options_.xyz.empty()) xyz_.write(trajectory_->Frame(world_, count_, options_.step));
    }

    // False when an output or the checkpoint itself failed: the run ends.
    bool MakeCheckpoint() {
        if (options_.checkpoint.empty() || checkpointed_ == count_) return true;
        CheckpointState state = checkpointBase_;
        state.pass = count_;
        state.xyzSlots = trajectory_->Slots();
        state.watch = watch_.Remembered();
        for (const Output& o : outputs_) {
            if (o.name.empty()) continue;
            OutputMark mark;
            mark.option = o.option;
            if (!o.writer.mark(mark)) return false;
            state.outputs.push_back(mark);
        }
        PackWorld(world_, RecordBuffer());
        try {
            WriteCheckpoint(options_.checkpoint, RecordBuffer(), state);
        } catch (const IOError& e) {
            Report(options_.checkpoint + ": " + e.what());
            status_ = kExitOutputFailed;
            return false;
        }
        checkpointed_ = count_;
        return true;
    }

    // Pass 0's rows, then the passes until --steps, a signal, a failed output
    // or an arithmetic fault.
    void RunPasses() {
        bool checkpointFailed = false;
        if (!resumed_) {
            WriteRows();
            checkpointFailed = !MakeCheckpoint();
        }
        const std::int32_t checkpointEvery =
            options_.checkpointEvery.value_or(kDefaultCheckpointEvery);
        {
            // The bar is gone before the run's last words below.
            Progress progress(options_.steps);
            try {
                while (count_ < options_.steps && !g_signal && !csv_.failed() &&
                       !diagnostics_.failed() && !xyz_.failed() && !checkpointFailed) {
                    RunPass(world_, settings_, count_);
                    watch_.AfterPass(world_, settings_.step, count_);
                    if (count_ % options_.every == 0) WriteRows();
                    if (count_ % checkpointEvery == 0) checkpointFailed = !MakeCheckpoint();
                    progress.update(count_);
                }
                // The last pass, or the one a signal stopped at, is where a
                // resume goes on (with nothing left to do when the run is whole).
                if (!checkpointFailed) MakeCheckpoint();
            } catch (const ArithmeticFault& fault) {
                // The world keeps the current values the faulting pass left: a fault
                // in the step's first phase leaves those of the last pass, one among
                // gravons 41 to 44 comes after 1 to 40 have moved, and one in the live
                // centre of mass after the whole step.
                status_ = kExitFault;
                std::fprintf(stderr, "%s: pass %d: %s%s\n", kProgram, count_ + 1, fault.what(),
                             FaultPairText(fault).c_str());
            }
        }
        if (status_ == kExitOk && g_signal) {
            status_ = kExitSignalBase + g_signal;
            Report("interrupted after pass " + std::to_string(count_));
        } else if (status_ != kExitFault && count_ < options_.steps) {
            Report("run stopped after pass " + std::to_string(count_));
        }
    }

    // A failed output wins over every other status: the caller must not take
    // what it has for the whole result.
    void CloseOutputs() {
        for (const Output& o : outputs_) {
            if (const int err = o.writer.close(); err != 0) {
                Report(o.writer.name() + ": " + IOErrorFromErrno(err).what());
                status_ = kExitOutputFailed;
            }
        }
    }

    void WriteOut() {
        if (options_.out.empty()) return;
        try {
            WriteWorld(session_, options_.out);
        } catch (const IOError& e) {
            Report(options_.out + ": " + e.what());
            status_ = kExitOutputFailed;
        }
    }

    void PrintListing() {
        if (!options_.listing) return;
        std::string text;
        for (const auto& row : ListingCells(world_, options_.velocities)) {
            for (std::size_t column = 0; column < row.size(); ++column) {
                (text += row[column]) += column + 1 < row.size() ? '\t' : '\n';
            }
        }
        if (const int err = WriteFully(STDOUT_FILENO, text.data(), text.size()); err != 0) {
            Report(std::string("standard output: ") + IOErrorFromErrno(err).what());
            status_ = kExitOutputFailed;
        }
    }

    const RunOptions& options_;
    World world_;
    DocumentNames names_;
    Session session_{world_, names_, RecordBuffer()};
    CheckpointState checkpointBase_;
    std::optional<LoadedCheckpoint> resumed_;
    PassSettings settings_;
    ConservationWatch watch_;
    CsvWriter csv_;
    CsvWriter diagnostics_;
    CsvWriter xyz_;
    const Output outputs_[3] = {
        {csv_, options_.csv, TrajectoryCsvHeader(), "--csv"},
        {diagnostics_, options_.diagnostics, DiagnosticsCsvHeader(), "--diagnostics"},
        {xyz_, options_.xyz, "", "--xyz"},
    };
    std::optional<XyzTrajectory> trajectory_;
    std::int32_t count_ = 0;
    std::optional<std::int32_t> checkpointed_;  // the pass of the last checkpoint
    int status_ = kExitOk;
};

void ReportUsageError(const std::string& text) {
    Report(text);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
}

}  // namespace
}  // namespace korvelan

int main(int argc, char** argv) {
    using namespace korvelan;
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    std::optional<RunOptions> options;
    try {
        options = ParseArguments(args);
    } catch (const UsageError& e) {
        ReportUsageError(e.text);
        return kExitUsage;
    } catch (const ConversionError& e) {
        ReportUsageError(e.what());
        return kExitUsage;
    }
    if (!options) {
        std::fputs(Usage().c_str(), stdout);
        return kExitOk;
    }
    return Runner(*options).Run();
}
