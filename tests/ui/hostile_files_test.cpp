// SPDX-License-Identifier: MIT
// Start-up, Taons and Open against files that are not files: a fifo or a
// device where the start file, a world or a commentary should be, and a start
// file or commentary too large to load. Each ends within seconds with its
// message or the described fallback, and leaves the window complete; an alarm
// ends a test that hangs.
#include <sys/stat.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

#include "documents/file_io.h"
#include "typed_numbers.h"
#include "ui/mainform_widgets.h"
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

// The window as the user finds it afterwards.
struct Shown {
    const char* error;  // nullptr: no message
    bool worldLoaded;   // the world of w.gwo is shown
    bool imageMode;
    const char* fname;  // nullptr: the path of w.gwo
    const char* dt;
    const char* memo;
};

struct HostileCase {
    const char* name;
    // Prepares the files; the start file's folder is there.
    std::function<void(HostileFiles& test)> prepare;
    // What the user does after start-up; empty for start-up alone.
    std::function<void(HostileFiles& test)> act;
    Shown shown;
};

class HostileFiles : public WindowTest, public ::testing::WithParamInterface<HostileCase> {
public:
    using WindowTest::Path;
    using WindowTest::SaveWorld;
    using WindowTest::StartWith;

    void Open(const char* name) {
        dialogs.openAnswers = {QString::fromStdString(Path(name))};
        form->Open1->trigger();
    }
    DrivenMainForm& Form() { return *form; }
};

// The file as the system has it: what it is, where, and how long.
std::optional<std::tuple<ino_t, mode_t, off_t>> Identity(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return std::tuple(st.st_ino, st.st_mode, st.st_size);
}

TEST_P(HostileFiles, EndWithinSecondsWithTheirMessage) {
    const HostileCase& c = GetParam();
    std::filesystem::create_directories(FolderOf(StartFilePath()));
    c.prepare(*this);
    const auto startFileBefore = Identity(StartFilePath());
    Deadline deadline;
    StartProgram();
    if (c.act) c.act(*this);

    const Shown& shown = c.shown;
    if (shown.error) {
        EXPECT_EQ(dialogs.errors, QStringList{shown.error});
    } else {
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    }
    const World& world = State().world;
    EXPECT_EQ(world.Present[1] != 0 && world.X[1] == 0.5L, shown.worldLoaded);
    // Complete: stopped, the buttons and fields in line with what is shown.
    EXPECT_TRUE(world.Stopped);
    EXPECT_EQ(world.ImageMode, shown.imageMode);
    EXPECT_EQ(form->Go->isEnabled(), !shown.imageMode);
    EXPECT_EQ(form->Go->text(), "Go");
    EXPECT_EQ(form->FName->text().toStdString(), shown.fname ? shown.fname : Path("w.gwo"));
    EXPECT_EQ(form->EditDT->text(), LocaleNumber(shown.dt));
    EXPECT_EQ(form->LTime->text(), "0");
    EXPECT_EQ(form->Comment->toPlainText(), shown.memo);
    // Start-up only reads what stands as the start file: nothing made in its place.
    if (!c.act && startFileBefore) {
        EXPECT_EQ(Identity(StartFilePath()), startFileBefore);
    }
}

constexpr Shown kSpiral{"File access denied.", false, true, "File Name", "0", "No Comment"};
constexpr Shown kWorldWithoutCommentary{"File access denied.", true, false, nullptr, "0.25",
                                        "No Comment"};
// Open empties the memo for a world without a commentary.
constexpr Shown kOpenedWithoutCommentary{"File access denied.", true, false, nullptr, "0.25", ""};

// A file of `size` bytes that takes no room: one byte, then a hole.
void MakeHuge(const std::string& path, off_t size) {
    WriteTextFile(path, "c");
    ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HostileFiles,
    ::testing::Values(
        // A start file that cannot be read as one: the spiral, as for one without a name.
        HostileCase{"FifoStartFile", [](HostileFiles&) { MakeFifo(StartFilePath()); }, {}, kSpiral},
        HostileCase{
            "DevZeroStartFile",
            [](HostileFiles&) { std::filesystem::create_symlink("/dev/zero", StartFilePath()); },
            {},
            kSpiral},
        HostileCase{"HugeStartFile",
                    [](HostileFiles&) { MakeHuge(StartFilePath(), off_t{1} << 32); },
                    {},
                    {"Invalid filename.", false, true, "File Name", "0", "No Comment"}},
        // The described fallback for a world that cannot be opened: the easy square.
        HostileCase{"FifoStartWorld",
                    [](HostileFiles& test) {
                        MakeFifo(test.Path("w.gwo"));
                        WriteStartFile(test.Path("w.gwo"));
                    },
                    {},
                    {nullptr, false, false, "The easy square", "0", "No Comment"}},
        // A refused commentary: the start world as one without a commentary.
        HostileCase{"FifoCommentaryAtStart",
                    [](HostileFiles& test) {
                        test.StartWith(OneGravon(), "w.gwo");
                        MakeFifo(test.Path("w.txt"));
                    },
                    {},
                    kWorldWithoutCommentary},
        HostileCase{"HugeCommentaryAtStart",
                    [](HostileFiles& test) {
                        test.StartWith(OneGravon(), "w.gwo");
                        MakeHuge(test.Path("w.txt"), off_t{17} << 20);
                    },
                    {},
                    kWorldWithoutCommentary},
        // Taons reads the start file as start-up does: the easy square, as for no name.
        HostileCase{"TaonsWithFifoStartFile",
                    [](HostileFiles& test) { test.StartWith(OneGravon(), "w.gwo"); },
                    [](HostileFiles& test) {
                        std::filesystem::remove(StartFilePath());
                        MakeFifo(StartFilePath());
                        test.Form().Daons1->trigger();
                    },
                    {"File access denied.", false, false, "This is a stabil structur of taons",
                     "0.25", "No Comment"}},
        HostileCase{"OpenFifoWorld", [](HostileFiles& test) { MakeFifo(test.Path("w.gwo")); },
                    [](HostileFiles& test) { test.Open("w.gwo"); }, kSpiral},
        HostileCase{"OpenWorldWithHugeCommentary",
                    [](HostileFiles& test) {
                        test.SaveWorld(test.Path("w.gwo"), OneGravon());
                        MakeHuge(test.Path("w.txt"), off_t{1} << 32);
                    },
                    [](HostileFiles& test) { test.Open("w.gwo"); }, kOpenedWithoutCommentary},
        HostileCase{"OpenWorldWithFifoCommentary",
                    [](HostileFiles& test) {
                        test.SaveWorld(test.Path("w.gwo"), OneGravon());
                        MakeFifo(test.Path("w.txt"));
                    },
                    [](HostileFiles& test) { test.Open("w.gwo"); }, kOpenedWithoutCommentary}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvelan::testing
