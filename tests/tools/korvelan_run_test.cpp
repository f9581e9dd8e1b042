// SPDX-License-Identifier: MIT
// The headless runner, run as the built program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "core/diagnostics.h"
#include "core/number_text.h"
#include "core/step.h"
#include "documents/world_file.h"
#include "documents/world_record.h"
#include "tests/documents/temp_folder.h"
#include "tests/tools/start_runner.h"
#include "view/grid_cells.h"

namespace korvelan {
namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

class RunnerTest : public testing::TempFolderTest {
protected:
    // `stdoutFd` >= 0: the runner's standard output, else a file read by Finish.
    pid_t Start(std::vector<std::string> args, int stdoutFd = -1) {
        return testing::StartRunner(std::move(args), {stdoutFd, Path("stdout"), Path("stderr")});
    }
    // A runner still going after ten seconds is killed: status -2.
    Outcome Finish(pid_t pid) {
        int status = 0;
        int waited = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (++waited == 1000) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            ::usleep(10000);
        }
        Outcome outcome;
        outcome.status = waited == 1000 ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadBytes(Path("stdout"));
        outcome.err = ReadBytes(Path("stderr"));
        return outcome;
    }
    Outcome Run(std::vector<std::string> args) { return Finish(Start(std::move(args))); }

    // Writes the world, with gap bytes 11 22 33, as a world file.
    std::string WriteWorld(const std::string& name, const World& world) {
        WorldRecord record{};
        record[21] = 0x11;
        record[22] = 0x22;
        record[23] = 0x33;
        PackWorld(world, record);
        WriteWorldFile(Path(name), record);
        return Path(name);
    }

    static World LoadWorld(const std::string& path) {
        WorldRecord record;
        ReadWorldFile(path, record);
        World world;
        UnpackWorld(record, world);
        return world;
    }
};

void Place(World& world, GravonIndex k, Extended80 x, Extended80 y, Extended80 z, Extended80 v,
           Extended80 u, Extended80 w) {
    world.Present[k] = 1;
    world.A[k] = 5;
    world.B[k] = 1.5L;
    world.X[k] = x, world.Y[k] = y, world.Z[k] = z;
    world.V[k] = v, world.U[k] = u, world.W[k] = w;
}

// Four gravons around a square and two in the held slots, all in motion.
World MovingWorld() {
    World world;
    world.Dt = 0.01L;
    world.AnnihilationOn = 2;
    world.AnnihilationDistance = 0.001L;
    Place(world, 1, 0.75L, 0.75L, 0.1L, 0, 0.05L, 0);
    Place(world, 2, -0.75L, 0.75L, 0, -0.05L, 0, 0.01L);
    Place(world, 3, -0.75L, -0.75L, -0.1L, 0, -0.05L, 0);
    Place(world, 4, 0.75L, -0.75L, 0, 0.05L, 0, 0);
    Place(world, 41, 2, 0, 0.5L, 0, 0.1L, 0.1L);
    Place(world, 45, 0, 2, -0.5L, 0.1L, 0, 0);
    world.A[7] = 3;  // an empty slot's values are kept
    world.X[7] = 1e300L;
    return world;
}

// Save after N passes, load and run N more: the same bits as 2N at once, and
// the same as the window's passes run here.
TEST_F(RunnerTest, ContinuingASavedRunEqualsAnUninterruptedOne) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    const struct {
        std::vector<std::string> flags;
        PassSettings settings;
    } cases[] = {
        {{}, {}},
        {{"--law", "E"}, {{ForceLaw::E, false, true}, false}},
        {{"--law=PES", "--cool"}, {{ForceLaw::PES, true, true}, false}},
        {{"--no-blockade", "--velocities"}, {{ForceLaw::PE, false, false}, true}},
    };
    const int n = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.flags));
        auto run = [&](const std::string& from, const std::string& to, int steps) {
            std::vector<std::string> args = c.flags;
            args.insert(args.end(), {"--steps", std::to_string(steps), from, Path(to)});
            const Outcome outcome = Run(args);
            EXPECT_EQ(outcome.status, 0) << outcome.err;
        };
        run(in, "whole.gwo", 2 * n);
        run(in, "half.gwo", n);
        run(Path("half.gwo"), "continued.gwo", n);
        const std::string whole = ReadBytes(Path("whole.gwo"));
        EXPECT_EQ(ReadBytes(Path("continued.gwo")), whole);
        EXPECT_NE(whole, ReadBytes(in));

        WorldRecord record;
        ReadWorldFile(in, record);
        World world;
        UnpackWorld(record, world);
        std::int32_t count = 0;
        for (int pass = 0; pass < 2 * n; ++pass) RunPass(world, c.settings, count);
        PackWorld(world, record);
        EXPECT_EQ(whole, std::string(reinterpret_cast<const char*>(record.data()), record.size()));
        EXPECT_EQ(whole.substr(20, 4), "\x02\x11\x22\x33");
    }
}

TEST_F(RunnerTest, DtOptionReplacesTheFilesTimeStep) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    ASSERT_EQ(Run({"--steps", "0", "--dt", "0.125", in, Path("out.gwo")}).status, 0);
    EXPECT_EQ(LoadWorld(Path("out.gwo")).Dt, 0.125L);
}

TEST_F(RunnerTest, CsvRecoversEveryValueExactly) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    const Outcome outcome = Run({"--steps", "5", "--every", "2", "--csv", Path("run.csv"), in});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    World world = LoadWorld(in);
    std::istringstream csv(ReadBytes(Path("run.csv")));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "step,slot,A,B,X,Y,Z,V,U,W");
    std::int32_t count = 0;
    int rows = 0;
    for (int step : {0, 2, 4}) {
        while (count < step) RunPass(world, PassSettings{}, count);
        for (GravonIndex k : {1, 2, 3, 4, 41, 45}) {
            ASSERT_TRUE(std::getline(csv, line));
            ++rows;
            std::istringstream cells(line);
            std::string cell;
            std::getline(cells, cell, ',');
            EXPECT_EQ(cell, std::to_string(step));
            std::getline(cells, cell, ',');
            EXPECT_EQ(cell, std::to_string(k));
            for (const SlotArray* array :
                 {&world.A, &world.B, &world.X, &world.Y, &world.Z, &world.V, &world.U, &world.W}) {
                std::getline(cells, cell, ',');
                EXPECT_EQ(std::strtold(cell.c_str(), nullptr), (*array)[k]) << line;
            }
        }
    }
    EXPECT_EQ(rows, 18);
    EXPECT_FALSE(std::getline(csv, line)) << line;
}

// Every field read back is the core's value, exactly.
TEST_F(RunnerTest, DiagnosticsAreTheCoresAtPassZeroAndEveryKth) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    const Outcome outcome =
        Run({"--steps", "5", "--every", "2", "--diagnostics", Path("diag.csv"), in});
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    World world = LoadWorld(in);
    std::istringstream csv(ReadBytes(Path("diag.csv")));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line,
              "pass,present,kinetic_energy,momentum_x,momentum_y,momentum_z,centre_x,centre_y,"
              "centre_z,gyration_radius,min_distance,min_pair_i,min_pair_j,weighted_momentum_x,"
              "weighted_momentum_y,weighted_momentum_z,barycentre_x,barycentre_y,barycentre_z,"
              "potential_energy,energy,energy_drift,conserved");
    std::int32_t count = 0;
    ConservationWatch watch;
    for (int pass : {0, 2, 4}) {
        while (count < pass) {
            RunPass(world, PassSettings{}, count);
            watch.AfterPass(world, PassSettings{}.step, count);
        }
        const ConservationWatch::Sample s = watch.Take(world, PassSettings{}.step, pass);
        const Diagnostics& d = s.d;
        ASSERT_TRUE(std::getline(csv, line));
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        ASSERT_EQ(cells.size(), 23u) << line;
        EXPECT_EQ(cells[0], std::to_string(pass));
        EXPECT_EQ(cells[1], "6");
        const Extended80 values[] = {d.kineticEnergy, d.momentum[0],    d.momentum[1],
                                     d.momentum[2],   d.centre[0],      d.centre[1],
                                     d.centre[2],     d.gyrationRadius, d.minDistance};
        for (int n = 0; n < 9; ++n) {
            EXPECT_EQ(std::strtold(cells[2 + n].c_str(), nullptr), values[n]) << line;
        }
        EXPECT_EQ(cells[11], std::to_string(d.minPairI));
        EXPECT_EQ(cells[12], std::to_string(d.minPairJ));
        const Extended80 energies[] = {
            d.weightedMomentum[0], d.weightedMomentum[1], d.weightedMomentum[2], d.barycentre[0],
            d.barycentre[1],       d.barycentre[2],       d.potentialEnergy,     d.energy,
            s.energyDrift};
        for (int n = 0; n < 9; ++n) {
            EXPECT_EQ(std::strtold(cells[13 + n].c_str(), nullptr), energies[n]) << line;
        }
        EXPECT_EQ(cells[22], s.conserved ? "1" : "0");
    }
    EXPECT_FALSE(std::getline(csv, line)) << line;
}

// Without a gravon the centre is empty; without two, the smallest distance.
// Without weight the barycentre is not a number.
TEST_F(RunnerTest, DiagnosticsLeaveFieldsEmptyWithoutGravonsToMeasure) {
    World one;
    Place(one, 9, 1, 2, 3, 2, 0, 0);
    World two;
    Place(two, 2, 1, 2, 2, 1, 2, 3);
    Place(two, 5, 4, 6, 2, -1, 0, 1);
    // Every gravon here has A 5 and B 1.5. Under PE a pair adds A A (-r^(B/r)):
    // the two are 5 apart; their A-weighted kinetic energy is 40.
    const Extended80 potential = 25 * -std::exp((1.5L / 5) * std::log(5.0L));
    const std::string pe = FormatExact(potential) + ',' + FormatExact(40 + potential);
    const struct {
        const char* name;
        World world;
        std::string row;
    } cases[] = {
        {"none", World{}, "0,0,0,0,0,0,,,,,,,,0,0,0,nan,nan,nan,0,0,0,1"},
        {"one", one, "0,1,2,2,0,0,1,2,3,0,,,,10,0,0,1,2,3,0,10,0,1"},
        {"two", two, "0,2,8,0,2,4,2.5,4,2,2.5,5,2,5,0,10,20,2.5,4,2," + pe + ",0,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = WriteWorld("in.gwo", c.world);
        const Outcome outcome = Run({"--steps", "0", "--diagnostics", "-", in});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out.substr(outcome.out.find('\n') + 1), c.row + "\n");
    }
}

// The usage text lists every diagnostics column, from the same table as the
// header: a triple _x, _y, _z as one name_x..z.
TEST_F(RunnerTest, HelpListsEveryDiagnosticsColumn) {
    const Outcome outcome = Run({"--help"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The list as one line: the wrapping and its indent taken out.
    std::string text;
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        text += (text.empty() || text.back() == ',' ? "" : " ") +
                (start == std::string::npos ? "" : line.substr(start));
    }
    const std::size_t from = text.find("write pass,");
    ASSERT_NE(from, std::string::npos) << outcome.out;
    const std::string listed = text.substr(from + 6, text.find(" at pass 0", from) - from - 6);
    EXPECT_EQ(listed,
              "pass,present,kinetic_energy,momentum_x..z,centre_x..z,gyration_radius,min_distance,"
              "min_pair_i,min_pair_j,weighted_momentum_x..z,barycentre_x..z,potential_energy,"
              "energy,energy_drift,conserved");
    std::istringstream again(outcome.out);
    for (std::string line; std::getline(again, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST_F(RunnerTest, ListingIsTheWindowsGrid) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    const struct {
        std::vector<std::string> flags;
        std::string header, row1;
    } cases[] = {
        {{}, "=A= true\tA\tB\tX\tY\tZ", "1\t5\t1.5\t0.75\t0.75\t0.1"},
        {{"--velocities"}, "=A= true\tA\tB\tu(x)\tu(y)\tu(z)", "1\t5\t1.5\t0\t0.05\t0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.flags;
        args.insert(args.end(), {"--steps", "0", "--listing", in});
        const Outcome outcome = Run(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::istringstream text(outcome.out);
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 49u);
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], c.row1);
        EXPECT_EQ(lines[7], "7\t\t\t\t\t");
        EXPECT_EQ(lines[48], "48\t\t\t\t\t");
    }
}

// Gravons 2 and 4 exert no force (A = 0) and meet at pass 2; pass 3 divides
// by their distance of zero. Gravon 1 only gives the centre of mass a weight
// and exerts nothing either (B = 0).
World FaultingWorld() {
    World world;
    world.Dt = 1;
    world.Present[1] = world.Present[2] = world.Present[4] = 1;
    world.A[1] = 1;
    world.X[1] = world.Y[1] = world.Z[1] = 100;
    world.B[2] = world.B[4] = 1;
    world.X[2] = -2;
    world.V[2] = 1;
    world.X[4] = 2;
    world.V[4] = -1;
    return world;
}

TEST_F(RunnerTest, AFaultReportsItsPassAndSavesTheLastFinishedOne) {
    const std::string in = WriteWorld("in.gwo", FaultingWorld());
    const Outcome outcome = Run({"--steps", "10", in, Path("out.gwo")});
    EXPECT_EQ(outcome.status, 3);
    // The pair that met is named after the described text.
    EXPECT_EQ(outcome.err,
              "korvelan-run: pass 3: Floating point division by zero (slots 2 and 4 at the same "
              "position)\n");
    const World saved = LoadWorld(Path("out.gwo"));
    EXPECT_EQ(saved.X[2], 0);
    EXPECT_EQ(saved.X[4], 0);
    EXPECT_EQ(saved.V[2], 1);
}

// A zero sum of the centre-of-mass weights faults after the step has moved the
// gravons, and the saved world shows the move. Gravon 1 is alone, so it moves
// one unit per pass under no force; slot 3 gives the weights their sum.
TEST_F(RunnerTest, AFaultInTheCentreOfMassSavesTheMovedWorld) {
    const struct {
        Extended80 a1, a3;
        std::string message;
    } cases[] = {
        {1, -1, "Floating point division by zero"},  // (x1 - x3) / 0
        {0, 0, "Invalid floating point operation"},  // 0 / 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        World world;
        world.Dt = 1;
        world.Present[1] = 1;
        world.A[1] = c.a1;
        world.A[3] = c.a3;
        world.X[1] = 5;
        world.V[1] = 1;
        const std::string in = WriteWorld("in.gwo", world);
        const Outcome outcome = Run({"--steps", "10", in, Path("out.gwo")});
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.err, "korvelan-run: pass 1: " + c.message + "\n");
        EXPECT_EQ(LoadWorld(Path("out.gwo")).X[1], 6);
    }
}

// Any file of a world's size or more reads as a world, so OUT over a file of
// another size would destroy something that is no world: refused without
// --force, before anything is written.
TEST_F(RunnerTest, AnOutThatIsNoWorldIsReplacedOnlyWithForce) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    const std::string out = Path("picture.png");
    const struct {
        const char* what;
        std::string bytes;
        bool force;
        int status;
        bool replaced;
    } cases[] = {
        {"a picture", std::string(34201, 'p'), false, 2, false},
        {"an empty file", "", false, 2, false},
        {"a picture, forced", std::string(34201, 'p'), true, 0, true},
        {"a world's size", std::string(kWorldRecordSize, 'w'), false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(out, c.bytes);
        std::vector<std::string> args = {"--csv", Path("run.csv"), in, out};
        if (c.force) args.insert(args.begin(), "--force");
        std::filesystem::remove(Path("run.csv"));
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, c.status);
        if (c.replaced) {
            EXPECT_EQ(ReadBytes(out).size(), kWorldRecordSize);
        } else {
            EXPECT_EQ(ReadBytes(out), c.bytes);
            EXPECT_FALSE(std::filesystem::exists(Path("run.csv")));
            EXPECT_EQ(outcome.err, "korvelan-run: " + out + ": holds " +
                                       std::to_string(c.bytes.size()) +
                                       " bytes, not a Korvelan world; --force replaces it\n");
        }
    }
    const Outcome help = Run({"--help"});
    EXPECT_NE(help.out.find("  --force "), std::string::npos);
}

// OUT.gwo may be left out; a run that then writes nothing at all says so.
TEST_F(RunnerTest, ARunWithoutOutputSaysSo) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    const std::string notice =
        "korvelan-run: no OUT.gwo, --csv, --diagnostics or --listing given: the run writes "
        "nothing\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{in}, notice},
        {{in, Path("out.gwo")}, ""},
        {{"--csv", Path("run.csv"), in}, ""},
        {{"--listing", in}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, c.err);
    }
}

// One gravon alone, moving one unit per pass: its X counts the passes.
World Mover() {
    World world;
    world.Dt = 1;
    world.Present[1] = 1;
    world.A[1] = 1;
    world.V[1] = 1;
    return world;
}

// A signal ends a long run after the pass in progress and still saves; the
// status tells which signal it was.
TEST_F(RunnerTest, AnInterruptedRunSavesItsLastPass) {
    const std::string in = WriteWorld("in.gwo", Mover());
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        std::filesystem::remove(Path("run.csv"));
        const pid_t pid = Start({"--steps", "2000000000", "--every", "1000", "--csv",
                                 Path("run.csv"), in, Path("out.gwo")});
        // Rows reach the file once the run is well under way.
        for (int wait = 0; wait < 1000 && ReadBytes(Path("run.csv")).empty(); ++wait) {
            ::usleep(10000);
        }
        ::kill(pid, c.signal);
        const Outcome outcome = Finish(pid);
        EXPECT_EQ(outcome.status, c.status);
        long passes = 0;
        ASSERT_EQ(
            std::sscanf(outcome.err.c_str(), "korvelan-run: interrupted after pass %ld", &passes),
            1)
            << outcome.err;
        EXPECT_GT(passes, 0);
        EXPECT_EQ(LoadWorld(Path("out.gwo")).X[1], passes);
    }
}

// A reader that goes away (| head -1) ends the run; OUT is still written and
// the failed output decides the status.
TEST_F(RunnerTest, AClosedPipeStopsTheRunAndStillWritesOut) {
    const std::string in = WriteWorld("in.gwo", Mover());
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);  // the runner holds only the writing end
    const pid_t pid =
        Start({"--steps", "2000000000", "--csv", "-", in, Path("out.gwo")}, pipeFds[1]);
    ::close(pipeFds[1]);
    char first[64] = {};
    ASSERT_GT(::read(pipeFds[0], first, sizeof first - 1), 0);
    EXPECT_EQ(std::string(first).substr(0, 10), "step,slot,");
    ::close(pipeFds[0]);
    const Outcome outcome = Finish(pid);
    EXPECT_EQ(outcome.status, 1);
    long passes = -1;
    ASSERT_EQ(std::sscanf(outcome.err.c_str(), "korvelan-run: run stopped after pass %ld", &passes),
              1)
        << outcome.err;
    EXPECT_NE(outcome.err.find("korvelan-run: standard output: I/O error 32\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(LoadWorld(Path("out.gwo")).X[1], passes);
}

// Nothing waits for a fifo: each is refused at once with its message.
TEST_F(RunnerTest, FifosAreRefusedAtOnce) {
    const std::string in = WriteWorld("in.gwo", Mover());
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    const std::string refused = "korvelan-run: " + Path("fifo") + ": File access denied\n";
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{Path("fifo")}, 2},
        {{in, Path("fifo")}, 1},
        {{"--csv", Path("fifo"), in}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, refused);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
}

// An output option naming a world file would write CSV text over it: refused
// as bad usage before anything is read or written, however the name is spelt.
TEST_F(RunnerTest, OutputOptionsMustNotNameTheWorlds) {
    const std::string in = WriteWorld("in.gwo", Mover());
    const std::string world = ReadBytes(in);
    ASSERT_EQ(::link(in.c_str(), Path("hard.gwo").c_str()), 0);
    std::filesystem::create_symlink(Path("out.gwo"), Path("to-out.gwo"));
    std::filesystem::create_directory(Path("sub"));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--csv", in, in}, "korvelan-run: '--csv' names the same file as IN\n"},
        {{"--csv", Path("sub/../in.gwo"), in}, "korvelan-run: '--csv' names the same file as IN\n"},
        {{"--csv", Path("hard.gwo"), in}, "korvelan-run: '--csv' names the same file as IN\n"},
        {{"--csv", Path("out.gwo"), in, Path("out.gwo")},
         "korvelan-run: '--csv' names the same file as OUT\n"},
        {{"--csv", Path("to-out.gwo"), in, Path("out.gwo")},
         "korvelan-run: '--csv' names the same file as OUT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.err + "Try 'korvelan-run --help' for more information.\n");
        EXPECT_EQ(ReadBytes(in), world);
        EXPECT_FALSE(std::filesystem::exists(Path("out.gwo")));
    }
}

// A failed output wins over a fault and an interrupt: the status says that
// not all of the result was written.
TEST_F(RunnerTest, AFailedOutputWinsOverAFaultAndAnInterrupt) {
    std::filesystem::create_directory(Path("folder.gwo"));
    const std::string refused = "korvelan-run: " + Path("folder.gwo") + ": File access denied\n";
    const Outcome fault =
        Run({"--steps", "10", WriteWorld("fault.gwo", FaultingWorld()), Path("folder.gwo")});
    EXPECT_EQ(fault.status, 1);
    EXPECT_EQ(fault.err,
              "korvelan-run: pass 3: Floating point division by zero (slots 2 and 4 at the same "
              "position)\n" +
                  refused);

    const std::string in = WriteWorld("in.gwo", Mover());
    const pid_t pid = Start({"--steps", "2000000000", "--every", "1000", "--csv", Path("run.csv"),
                             in, Path("folder.gwo")});
    for (int wait = 0; wait < 1000 && ReadBytes(Path("run.csv")).empty(); ++wait) ::usleep(10000);
    ::kill(pid, SIGTERM);
    const Outcome interrupted = Finish(pid);
    EXPECT_EQ(interrupted.status, 1);
    EXPECT_NE(interrupted.err.find(refused), std::string::npos) << interrupted.err;
}

// A dangling link as OUT is followed as an existing one is: the file it names
// is created and the link stays.
TEST_F(RunnerTest, ADanglingLinkAsOutCreatesItsFile) {
    const std::string in = WriteWorld("in.gwo", Mover());
    std::filesystem::create_symlink(Path("made.gwo"), Path("link.gwo"));
    const Outcome outcome = Run({"--steps", "3", in, Path("link.gwo")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.gwo")));
    EXPECT_EQ(LoadWorld(Path("made.gwo")).X[1], 3);
}

// Standard output takes part in the same-file rule by the file it is open on,
// however it is named: refused before anything is read or written.
TEST_F(RunnerTest, StandardOutputIsCheckedLikeANamedOutput) {
    const std::string in = WriteWorld("in.gwo", Mover());
    const std::string world = ReadBytes(in);
    WriteWorld("out.gwo", World());
    const std::string oldOut = ReadBytes(Path("out.gwo"));
    const std::string sameAsCsv = "korvelan-run: '--diagnostics' names the same file as '--csv'\n";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string stdoutOn;  // the file standard output is opened on (read and write)
        std::string err;
    } cases[] = {
        {"- and /dev/stdout",
         {"--csv", "-", "--diagnostics", "/dev/stdout", in},
         Path("stdout.txt"),
         sameAsCsv},
        {"- and /proc/self/fd/1",
         {"--csv", "-", "--diagnostics", "/proc/self/fd/1", in},
         Path("stdout.txt"),
         sameAsCsv},
        {"/dev/fd/1 and -",
         {"--csv", "/dev/fd/1", "--diagnostics", "-", in},
         Path("stdout.txt"),
         sameAsCsv},
        {"- on IN", {"--csv", "-", in}, in, "korvelan-run: '--csv' names the same file as IN\n"},
        {"- on OUT",
         {"--diagnostics", "-", in, Path("out.gwo")},
         Path("out.gwo"),
         "korvelan-run: '--diagnostics' names the same file as OUT\n"},
        {"the listing on IN",
         {"--listing", in},
         in,
         "korvelan-run: '--listing' writes to the same file as IN\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path("stdout.txt"), "");
        const int fd = ::open(c.stdoutOn.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const Outcome outcome = Finish(Start(c.args, fd));
        ::close(fd);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.err + "Try 'korvelan-run --help' for more information.\n");
        EXPECT_EQ(ReadBytes(in), world);
        EXPECT_EQ(ReadBytes(Path("out.gwo")), oldOut);
        EXPECT_EQ(ReadBytes(Path("stdout.txt")), "");
    }
    // Devices take no harm from two writers: /dev/null may be named by all.
    const Outcome devices =
        Run({"--csv", "/dev/null", "--diagnostics=/dev/null", "--steps", "3", in, "/dev/null"});
    EXPECT_EQ(devices.status, 0) << devices.err;
    EXPECT_EQ(devices.err, "");
}

// A pipe or a socket the caller opened is written in place, whatever its name.
TEST_F(RunnerTest, APipeOrASocketAsAnOutputIsWrittenInPlace) {
    const std::string in = WriteWorld("in.gwo", Mover());
    ASSERT_EQ(Run({"--steps", "3", in, Path("expected.gwo")}).status, 0);
    const std::string expected = ReadBytes(Path("expected.gwo"));
    ASSERT_EQ(Run({"--steps", "3", "--csv", Path("expected.csv"), in}).status, 0);
    const std::string expectedCsv = ReadBytes(Path("expected.csv"));
    const struct {
        const char* what;
        bool socket;
        std::vector<std::string> args;
        std::string bytes;
    } cases[] = {
        {"OUT on a pipe", false, {"--steps", "3", in, "/dev/stdout"}, expected},
        {"OUT on a socket", true, {"--steps", "3", in, "/proc/self/fd/1"}, expected},
        {"--csv on a pipe", false, {"--steps", "3", "--csv", "/dev/fd/1", in}, expectedCsv},
        {"--csv on a socket", true, {"--steps", "3", "--csv", "/dev/stdout", in}, expectedCsv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int fds[2];
        ASSERT_EQ(c.socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds)
                           : ::pipe2(fds, O_CLOEXEC),
                  0);
        const pid_t pid = Start(c.args, fds[1]);
        ::close(fds[1]);
        std::string got;
        char chunk[4096];
        for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) got.append(chunk, n);
        ::close(fds[0]);
        const Outcome outcome = Finish(pid);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(got == c.bytes) << got.size() << " bytes";
    }
}

// The state of a process, as the kernel lists it ('S' while it waits).
char ProcessState(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// A signal while the runner waits for a slow reader: the wait goes on, the
// run ends after its pass, and every row of every pass made arrives whole.
TEST_F(RunnerTest, ASignalWhileAReaderIsSlowLeavesEveryRowWhole) {
    const std::string in = WriteWorld("in.gwo", Mover());
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = Start({"--steps", "2000000000", "--csv", "-", in, Path("out.gwo")}, fds[1]);
    ::close(fds[1]);
    // Nothing is read until the pipe is full and the runner waits in its write.
    const int capacity = ::fcntl(fds[0], F_GETPIPE_SZ);
    for (int wait = 0; wait < 1000; ++wait) {
        int queued = 0;
        ::ioctl(fds[0], FIONREAD, &queued);
        if (queued >= capacity && ProcessState(pid) == 'S') break;
        ::usleep(10000);
    }
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    std::string csv;
    char chunk[1024];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) {
        csv.append(chunk, n);
        ::usleep(100);  // the slow reader
    }
    ::close(fds[0]);
    const Outcome outcome = Finish(pid);
    EXPECT_EQ(outcome.status, 130) << outcome.err;
    long passes = -1;
    ASSERT_EQ(std::sscanf(outcome.err.c_str(), "korvelan-run: interrupted after pass %ld", &passes),
              1)
        << outcome.err;
    // The header, then a whole row for each of the passes 0 to `passes`.
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "step,slot,A,B,X,Y,Z,V,U,W");
    long rows = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(std::count(line.begin(), line.end(), ','), 9) << "row " << rows << ": " << line;
        const std::string start = std::to_string(rows) + ",1,";
        ASSERT_EQ(line.substr(0, start.size()), start) << "row " << rows;
        ++rows;
    }
    EXPECT_EQ(rows, passes + 1);
    EXPECT_FALSE(csv.empty() || csv.back() != '\n');
    EXPECT_EQ(LoadWorld(Path("out.gwo")).X[1], passes);
}

// All 48 slots, each gravon with a B of its own, so that the step is worth
// spreading over threads.
World FullWorld() {
    World world;
    world.Dt = 0.01L;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        Place(world, k, (k % 4) * 1.1L - 1.6L, ((k / 4) % 4) * 1.3L - 2, (k / 16) * 1.7L - 1.7L,
              0.01L * (k % 5), -0.01L * (k % 3), 0.02L * (k % 2));
        world.B[k] = 1 + k / 64.0L;
    }
    return world;
}

// The step on several threads gives the same bits as on one: the saved world,
// the CSV, and for a fault its message, exit status and saved world. More
// threads than cores are allowed (and capped).
TEST_F(RunnerTest, ThreadsChangeNoByte) {
    World faulting = FullWorld();
    // 44 moves along x only, after 1..40 have moved, onto 45 which is held:
    // pass 1 divides by their distance of zero in its second phase.
    faulting.X[44] = faulting.X[45];
    faulting.Y[44] = faulting.Y[45];
    faulting.Z[44] = faulting.Z[45];
    const struct {
        const char* what;
        World world;
        std::vector<std::string> flags;
        int status;
    } cases[] = {
        {"PE", FullWorld(), {"--steps", "20"}, 0},
        {"PES, Cool, no Blockade",
         FullWorld(),
         {"--steps", "20", "--law=PES", "--cool", "--no-blockade"},
         0},
        {"fault", faulting, {"--steps", "5", "--law", "E"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = WriteWorld("in.gwo", c.world);
        Outcome first;
        for (const char* threads : {"1", "2", "3", "64"}) {
            SCOPED_TRACE(std::string("--threads ") + threads);
            std::vector<std::string> args = c.flags;
            args.insert(args.end(), {"--threads", threads, "--every", "4", "--csv", Path("run.csv"),
                                     in, Path("out.gwo")});
            Outcome outcome = Run(args);
            EXPECT_EQ(outcome.status, c.status) << outcome.err;
            outcome.out = ReadBytes(Path("run.csv")) + ReadBytes(Path("out.gwo"));
            if (first.status == -1) {
                first = outcome;
                EXPECT_NE(ReadBytes(Path("out.gwo")), ReadBytes(in));  // the world moved
                continue;
            }
            EXPECT_EQ(outcome.err, first.err);
            EXPECT_TRUE(outcome.out == first.out) << "the CSV or the saved world differs";
        }
    }
}

// Only plain digits: " 2" and "+3" are slips, not counts.
TEST_F(RunnerTest, ThreadCountsOutsideOneTo1024AreUsageErrors) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    const struct {
        const char* count;
        std::string err;
    } cases[] = {
        {"0", "korvelan-run: '0' must be at least 1\n"},
        {"-2", "korvelan-run: '-2' must be at least 1\n"},
        {"two", "korvelan-run: 'two' is not a valid integer value\n"},
        {"", "korvelan-run: '' is not a valid integer value\n"},
        {"1025", "korvelan-run: '1025' must be at most 1024\n"},
        {"99999999999", "korvelan-run: '99999999999' is not a valid integer value\n"},
        {" 2", "korvelan-run: ' 2' is not a valid integer value\n"},
        {"2 ", "korvelan-run: '2 ' is not a valid integer value\n"},
        {"+3", "korvelan-run: '+3' is not a valid integer value\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const Outcome outcome = Run({"--threads", c.count, in});
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.err + "Try 'korvelan-run --help' for more information.\n");
    }
    EXPECT_EQ(Run({"--threads=1024", in}).status, 0);
}

TEST_F(RunnerTest, UsageAndFileErrors) {
    const std::string in = WriteWorld("in.gwo", MovingWorld());
    WriteBytes(Path("short.gwo"), std::string(3911, '\0'));
    std::filesystem::create_directory(Path("folder.gwo"));
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    } cases[] = {
        {{}, 2, "korvelan-run: no input world file\n"},
        {{Path("missing.gwo")}, 2, "korvelan-run: " + Path("missing.gwo") + ": File not found\n"},
        {{Path("short.gwo")},
         2,
         "korvelan-run: " + Path("short.gwo") + ": Read beyond end of file\n"},
        {{"--law", "X", in}, 2, "korvelan-run: unknown force formula 'X'"},
        {{"--dt", "1,5", in}, 2, "korvelan-run: '1,5' is not a valid floating point value\n"},
        {{"--steps", "-1", in}, 2, "korvelan-run: '-1' must be at least 0"},
        {{"--every", "0", in}, 2, "korvelan-run: '0' must be at least 1"},
        {{"--steps", "x", in}, 2, "korvelan-run: 'x' is not a valid integer value\n"},
        {{"--frobnicate", in}, 2, "korvelan-run: unknown option '--frobnicate'"},
        {{"--csv", "", in}, 2, "korvelan-run: option '--csv' needs a file name\n"},
        {{"--csv=", in}, 2, "korvelan-run: option '--csv' needs a file name\n"},
        {{in, ""}, 2, "korvelan-run: an empty file name\n"},
        {{""}, 2, "korvelan-run: an empty file name\n"},
        {{in, Path("a.gwo"), Path("b.gwo")}, 2, "korvelan-run: too many file names"},
        {{"--diagnostics", in, in}, 2, "korvelan-run: '--diagnostics' names the same file as IN\n"},
        {{"--diagnostics", Path("folder.gwo/../in.gwo"), in},
         2,
         "korvelan-run: '--diagnostics' names the same file as IN\n"},
        {{"--diagnostics", Path("new.gwo"), in, Path("new.gwo")},
         2,
         "korvelan-run: '--diagnostics' names the same file as OUT\n"},
        {{"--csv", "-", "--diagnostics=-", in},
         2,
         "korvelan-run: '--diagnostics' names the same file as '--csv'\n"},
        {{"--diagnostics=", in}, 2, "korvelan-run: option '--diagnostics' needs a file name\n"},
        {{in, Path("folder.gwo")},
         1,
         "korvelan-run: " + Path("folder.gwo") + ": File access denied\n"},
        {{"--help"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err.substr(0, c.err.size()), c.err);
        if (c.status == 0) {
            EXPECT_NE(outcome.out.find("Usage: korvelan-run"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace korvelan
