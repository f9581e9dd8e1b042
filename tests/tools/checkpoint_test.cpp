// SPDX-License-Identifier: MIT
// korvelan-run's checkpoints: a run killed at any moment and started again with
// the same command line ends with the bytes of a run never interrupted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "documents/world_record.h"
#include "generators/samples.h"
#include "tests/documents/temp_folder.h"
#include "tests/tools/start_runner.h"
#include "tools/run_checkpoint.h"

namespace korvelan {
namespace {

// What one finished runner left behind; both fields are filled by Finish.
struct Exit {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string err;
};

// Each runner started here sends its standard error to the same file, so a test must finish one
// process before it starts the next.
class CheckpointTest : public testing::TempFolderTest {
protected:
    // Picks one sample by its file name. If no sample has that name, pair_ stays empty and the
    // assertion keeps the test body from running.
    void SetUp() override {
        for (const SampleWorld& sample : SampleWorlds()) {
            if (std::string(sample.fileName) == "annihilating-pair.gwo") {
                pair_ = WriteSample(sample, folder());
            }
        }
        ASSERT_FALSE(pair_.empty());
    }

    // Returns without waiting. The caller owes the pid a Finish, which reaps the process and only
    // then reads its messages.
    pid_t Start(std::vector<std::string> args) {
        return testing::StartRunner(std::move(args), {-1, "", Path("stderr")});
    }
    Exit Finish(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        Exit exit;
        // A run ended by SIGKILL (9) gives 137. A runner that catches SIGTERM (15) and exits with
        // 143 gives the same number as one killed by it.
        exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        exit.err = ReadBytes(Path("stderr"));
        return exit;
    }
    Exit Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

    // Waits until `file` holds at least `bytes` or the runner has ended. True
    // while the runner is still going.
    static bool WaitForSize(pid_t pid, const std::string& file, std::uintmax_t bytes) {
        while (true) {
            struct stat st {};
            // A missing file counts as not there yet, so even `bytes` = 0 waits until the runner
            // has created it.
            if (::stat(file.c_str(), &st) == 0 &&
                static_cast<std::uintmax_t>(st.st_size) >= bytes) {
                return true;
            }
            // With WNOHANG, waitid also returns 0 while the child is still running; the zeroed
            // si_pid tells the two cases apart.
            siginfo_t info{};
            // WNOWAIT leaves an ended child unreaped, so its pid cannot pass to another process
            // before the caller's kill, and Finish can still collect the status.
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid) {
                return false;
            }
            ::usleep(500);
        }
    }

    // Every output of the run, in a folder of its own.
    std::vector<std::string> Args(const std::string& dir, bool checkpoint) {
        // Sampling every 7 passes does not line up with checkpoints every 100: pass 100 lies
        // between the samples at 98 and 105. A resumed run must therefore keep the rhythm counted
        // from pass 0, not start a new one at the checkpoint.
        std::vector<std::string> args = {"--steps",       "2000",
                                         "--every",       "7",
                                         "--threads",     "1",
                                         "--csv",         dir + "/run.csv",
                                         "--diagnostics", dir + "/diagnostics.csv",
                                         "--xyz",         dir + "/run.xyz"};
        if (checkpoint) {
            args.insert(args.end(),
                        {"--checkpoint", dir + "/run.ckpt.gwo", "--checkpoint-every", "100"});
        }
        // IN and OUT stay the last two arguments, in this order;
        // ResumeRefusesAnotherRunsCheckpoint finds IN by that position.
        args.insert(args.end(), {pair_, dir + "/end.gwo"});
        return args;
    }
    // These must match the names in Args. The checkpoint's own files are left out because the
    // reference run has none.
    static constexpr const char* kOutputs[] = {"run.csv", "diagnostics.csv", "run.xyz", "end.gwo"};

    void ExpectSameOutputs(const std::string& dir, const std::string& reference) {
        for (const char* name : kOutputs) {
            EXPECT_EQ(ReadBytes(dir + "/" + name), ReadBytes(reference + "/" + name)) << name;
        }
    }

    std::string pair_;
};

// One run without checkpoints gives the reference bytes. Twenty others are killed once their
// trajectory reaches a random length, then started again with the same arguments and compared with
// it.
TEST_F(CheckpointTest, KilledAtRandomMomentsAndResumedEndsWithTheSameBytes) {
    ::mkdir(Path("whole").c_str(), 0755);
    ASSERT_EQ(Run(Args(Path("whole"), false)).status, 0);
    const std::string whole = Path("whole");
    const std::uintmax_t xyzSize = ReadBytes(whole + "/run.xyz").size();
    // The pair annihilates on the way, so resumed runs must keep its lines.
    ASSERT_NE(ReadBytes(whole + "/run.xyz").find(" 1 F\n"), std::string::npos);

    // A new seed each time spreads the kill points over many test runs. The trace shows it on
    // failure; putting it back repeats the chosen lengths, though not the exact instant of each
    // kill.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uintmax_t> moment(0, xyzSize);
    int landed = 0;  // kills that found the run still going
    for (int kill = 0; kill < 20; ++kill) {
        // A folder for each kill, so that no run picks up the checkpoint of an earlier one.
        const std::string dir = Path("run" + std::to_string(kill));
        ::mkdir(dir.c_str(), 0755);
        const std::uintmax_t at = moment(random);
        SCOPED_TRACE("killed once the trajectory held " + std::to_string(at) + " bytes");
        const pid_t pid = Start(Args(dir, true));
        if (WaitForSize(pid, dir + "/run.xyz", at)) ++landed;
        ::kill(pid, SIGKILL);
        // The killed process must be gone before the next one opens the same files; its status
        // does not matter.
        Finish(pid);
        // A kill before the first checkpoint leaves nothing to resume from, and this run must
        // still end with the full result over the partial files.
        const Exit resumed = Run(Args(dir, true));
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        ExpectSameOutputs(dir, whole);
    }
    // Reported, not asserted, because it depends on the speed of the machine.
    RecordProperty("kills_during_the_run", landed);
}

TEST_F(CheckpointTest, SignalWritesACheckpointBeforeTheRunEnds) {
    ::mkdir(Path("whole").c_str(), 0755);
    ASSERT_EQ(Run(Args(Path("whole"), false)).status, 0);
    // Half the trajectory puts the signal well away from both the start and the end of the run.
    const std::uintmax_t half = ReadBytes(Path("whole/run.xyz")).size() / 2;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string dir = Path(std::string("run-") + sigabbrev_np(signal));
        ::mkdir(dir.c_str(), 0755);
        const pid_t pid = Start(Args(dir, true));
        // GTEST_SKIP leaves the whole test, not just this signal.
        if (!WaitForSize(pid, dir + "/run.xyz", half)) GTEST_SKIP() << "the run ended first";
        ::kill(pid, signal);
        const Exit stopped = Finish(pid);
        ASSERT_EQ(stopped.status, 128 + signal) << stopped.err;
        // The checkpoint is at the pass the run reports, not at the last multiple of 100.
        const auto after = stopped.err.find("interrupted after pass ");
        ASSERT_NE(after, std::string::npos) << stopped.err;
        // 23 is the length of "interrupted after pass ", so the rest of that line remains:
        // "interrupted after pass 1234" gives "1234".
        const std::string pass =
            stopped.err.substr(after + 23, stopped.err.find('\n', after) - after - 23);
        // The comma closes the number, so pass 12 cannot match a description that says 123.
        EXPECT_NE(ReadBytes(dir + "/run.ckpt.gwo.json").find("\"pass\": " + pass + ","),
                  std::string::npos);
        const Exit resumed = Run(Args(dir, true));
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        ExpectSameOutputs(dir, Path("whole"));
    }
}

// A checkpoint made by another command line is refused, naming what differs,
// and nothing is written.
TEST_F(CheckpointTest, ResumeRefusesAnotherRunsCheckpoint) {
    const std::string dir = Path("run");
    ::mkdir(dir.c_str(), 0755);
    // This run goes to its end and leaves a checkpoint at pass 2000, which each case below then
    // tries to resume.
    ASSERT_EQ(Run(Args(dir, true)).status, 0);
    const std::string csv = ReadBytes(dir + "/run.csv");
    const std::string other = Path("other.gwo");
    // Same length as the pair's file with one byte set, so only a look at the contents can tell
    // them apart.
    WriteBytes(other, ReadBytes(pair_).replace(30, 1, "\x01"));

    const struct {
        std::vector<std::string> change;  // replaces the option of the same name
        std::string says;
    } cases[] = {
        {{"--every", "5"}, "--every was 7, now 5"},
        {{"--law", "E"}, "--law was PE, now E"},
        {{"--dt", "0.02"}, "--dt was (none), now 0.0199999999999999999996"},
        {{"--cool"}, "--cool was off, now on"},
        {{"--xyz", dir + "/other.xyz"}, "--xyz was " + dir + "/run.xyz, now " + dir + "/other.xyz"},
        {{"IN", other}, "IN is not the world file it was made from"},
        {{"--steps", "1000"}, "it is at pass 2000, beyond --steps 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = Args(dir, true);
        // An option that Args already passes needs a value in change[1]. "--cool" has none, which
        // works because Args does not pass it.
        const std::string& option = c.change[0];
        if (option == "IN") {
            args[args.size() - 2] = c.change[1];
        } else if (const auto it = std::find(args.begin(), args.end(), option); it != args.end()) {
            *(it + 1) = c.change[1];
        } else {
            // Put in front, so that IN and OUT stay last.
            args.insert(args.begin(), c.change.begin(), c.change.end());
        }
        const Exit refused = Run(args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
        // The cases share one folder, so each also relies on the refusals before it having left
        // the run as it was.
        EXPECT_EQ(ReadBytes(dir + "/run.csv"), csv);
    }
}

// What a resume cannot trust is refused rather than continued.
TEST_F(CheckpointTest, ResumeRefusesOutputsThatChanged) {
    const std::string dir = Path("run");
    ::mkdir(dir.c_str(), 0755);
    ASSERT_EQ(Run(Args(dir, true)).status, 0);
    const std::string csv = ReadBytes(dir + "/run.csv");

    // The first half is still what the run wrote; only the length gives the change away.
    WriteBytes(dir + "/run.csv", csv.substr(0, csv.size() / 2));
    Exit refused = Run(Args(dir, true));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("is shorter than at the checkpoint"), std::string::npos)
        << refused.err;

    std::string edited = csv;
    // The length is right again and one byte past the 26-byte header line differs. Choosing
    // between '1' and '2' makes sure of a change whatever stood there.
    edited[40] = edited[40] == '1' ? '2' : '1';
    WriteBytes(dir + "/run.csv", edited);
    refused = Run(Args(dir, true));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("no longer holds what the run had written"), std::string::npos)
        << refused.err;

    // A description that breaks off in the middle. run.csv still holds the edited byte, so the
    // expected message also shows that the description is judged before the outputs.
    WriteBytes(dir + "/run.ckpt.gwo.json", "{\"format\": ");
    refused = Run(Args(dir, true));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("damaged"), std::string::npos) << refused.err;
}

TEST_F(CheckpointTest, UsageErrors) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--checkpoint", "c.gwo", "--csv", "-", "IN"}, "'--csv -' cannot be resumed"},
        {{"--checkpoint", "c.gwo", "--xyz", "-", "IN"}, "'--xyz -' cannot be resumed"},
        {{"--checkpoint", "-", "IN"}, "'--checkpoint' cannot be standard output"},
        {{"--checkpoint-every", "5", "IN"}, "'--checkpoint-every' needs '--checkpoint'"},
        {{"--checkpoint", "c.gwo", "--checkpoint-every", "0", "IN"}, "must be at least 1"},
        {{"--checkpoint", "IN", "IN"}, "'--checkpoint' names the same file as IN"},
        {{"--xyz", "IN", "IN"}, "'--xyz' names the same file as IN"},
        {{"--csv", "t", "--xyz", "t", "IN"}, "'--xyz' names the same file as '--csv'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        // "IN" in the table stands for the pair's path, while the expected messages contain the
        // word itself.
        for (const std::string& arg : c.args) args.push_back(arg == "IN" ? pair_ : arg);
        const Exit refused = Run(args);
        EXPECT_EQ(refused.status, 2) << c.says;
        EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
    }
}

// A kill between the world's write and its rename leaves the new description
// with its world under the third name: the reader takes that world.
TEST_F(CheckpointTest, ReaderFinishesACheckpointCutShortBeforeItsRename) {
    const std::string file = Path("c.gwo");
    WorldRecord first{};
    first[0] = 1;
    WorldRecord second{};
    second[0] = 2;
    CheckpointState state;
    state.pass = 100;
    // The quote, the line break and the non-ASCII bytes must survive being written to the
    // description and read back.
    state.settings = {{"--csv", "a \"b\"\n\xc3\xa9.csv"}};
    // The digest is above the signed 64-bit range and has more significant bits than a double
    // holds, so a detour through either type would change it.
    state.outputs = {{"--csv", "a \"b\"\n\xc3\xa9.csv", 12345, 0xfedcba9876543210ull}};
    state.xyzSlots = {1, 2, 48};
    WriteCheckpoint(file, first, state);
    const std::string older = ReadBytes(file);
    state.pass = 200;
    WriteCheckpoint(file, second, state);
    // As a kill before the last rename leaves it.
    ::rename(file.c_str(), (file + ".next").c_str());
    // Now `file` holds the world of pass 100, ".next" that of pass 200, and the description says
    // 200.
    WriteBytes(file, older);

    const auto loaded = ReadCheckpoint(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->record, second);
    EXPECT_EQ(loaded->state.pass, 200);
    EXPECT_EQ(loaded->state.settings, state.settings);
    ASSERT_EQ(loaded->state.outputs.size(), 1u);
    EXPECT_EQ(loaded->state.outputs[0].file, state.outputs[0].file);
    EXPECT_EQ(loaded->state.outputs[0].bytes, 12345u);
    EXPECT_EQ(loaded->state.outputs[0].digest, 0xfedcba9876543210ull);
    EXPECT_EQ(loaded->state.xyzSlots, state.xyzSlots);
    // Reading also repairs: the newer world is back under the checkpoint's own name.
    EXPECT_EQ(ReadBytes(file),
              std::string(reinterpret_cast<const char*>(second.data()), second.size()));

    // A world that is neither: refused.
    WriteBytes(file, older);
    // The description still says pass 200 and the read above has used up the ".next" world, so
    // nothing matches it any more.
    EXPECT_THROW(ReadCheckpoint(file), CheckpointError);
    // No description yet: no checkpoint.
    EXPECT_FALSE(ReadCheckpoint(Path("none.gwo")));
}

}  // namespace
}  // namespace korvelan
