// Start-up and Open against files that are not files: a fifo or a device
// where the start file, a world or a commentary should be, and a commentary
// too large to load. Each ends within seconds with its message or the
// described fallback; an alarm ends a test that hangs.
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>

#include "documents/file_io.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

// A window that hangs is killed here rather than stopping the test run.
class Deadline {
public:
    Deadline() { ::alarm(20); }
    ~Deadline() { ::alarm(0); }
};

void MakeFifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

World OneGravon() {
    World world;
    PlaceGravon(world, 1, 1, 1, 0.5L, 0, 0);
    world.Dt = 0.25L;
    return world;
}

class HostileFiles;

struct HostileCase {
    const char* name;
    // Prepares the files; the start file's folder is there.
    std::function<void(HostileFiles& test)> prepare;
    // Opens this file after start-up; empty for start-up alone.
    const char* open;
    const char* error;  // nullptr: no message
    bool worldLoaded;   // the world of w.gwo is shown
};

class HostileFiles : public WindowTest, public ::testing::WithParamInterface<HostileCase> {
public:
    using WindowTest::Path;
    using WindowTest::StartWith;
};

TEST_P(HostileFiles, EndWithinSecondsWithTheirMessage) {
    const HostileCase& c = GetParam();
    std::filesystem::create_directories(FolderOf(StartFilePath()));
    c.prepare(*this);
    Deadline deadline;
    StartProgram();
    if (*c.open != '\0') {
        dialogs.openAnswers = {QString::fromStdString(Path(c.open))};
        form->Open1->trigger();
    }
    if (c.error) {
        EXPECT_EQ(dialogs.errors, QStringList{c.error});
    } else {
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    }
    EXPECT_EQ(State().world.Present[1] != 0 && State().world.X[1] == 0.5L, c.worldLoaded);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HostileFiles,
    ::testing::Values(
        HostileCase{"FifoStartFile", [](HostileFiles&) { MakeFifo(StartFilePath()); }, "",
                    "File access denied.", false},
        HostileCase{
            "DevZeroStartFile",
            [](HostileFiles&) { std::filesystem::create_symlink("/dev/zero", StartFilePath()); },
            "", "File access denied.", false},
        HostileCase{"HugeStartFile",
                    [](HostileFiles&) {
                        WriteStartFile("");
                        ASSERT_EQ(::truncate(StartFilePath().c_str(), off_t{1} << 32), 0);
                    },
                    "", "Invalid filename.", false},
        // The described fallback for a world that cannot be opened: the easy square.
        HostileCase{"FifoStartWorld",
                    [](HostileFiles& test) {
                        MakeFifo(test.Path("w.gwo"));
                        WriteStartFile(test.Path("w.gwo"));
                    },
                    "", nullptr, false},
        HostileCase{"FifoCommentaryAtStart",
                    [](HostileFiles& test) {
                        test.StartWith(OneGravon(), "w.gwo");
                        MakeFifo(test.Path("w.txt"));
                    },
                    "", "File access denied.", true},
        HostileCase{"OpenFifoWorld", [](HostileFiles& test) { MakeFifo(test.Path("w.gwo")); },
                    "w.gwo", "File access denied.", false},
        HostileCase{"OpenWorldWithHugeCommentary",
                    [](HostileFiles& test) {
                        WorldRecord record{};
                        PackWorld(OneGravon(), record);
                        WriteWorldFile(test.Path("w.gwo"), record);
                        WriteTextFile(test.Path("w.txt"), "c");
                        ASSERT_EQ(::truncate(test.Path("w.txt").c_str(), off_t{1} << 32), 0);
                    },
                    "w.gwo", "File access denied.", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvelan::testing
