// SPDX-License-Identifier: MIT
// Start-up: the four outcomes of the start file, the commentary beside the
// world, and a file fault that ends start-up where it happened.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "typed_numbers.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

class StartupTest : public WindowTest {};

enum class StartFile { Missing, EmptyLine, NamesMissingWorld, NamesWorld };

struct StartupCase {
    const char* name;
    StartFile start;
    bool imageMode;
    const char* fName;         // nullptr: the world file's full path
    const char* documentName;  // nullptr: the world file's full path
    const char* dt;
    friend void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }
};

class StartupOutcome : public WindowTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupOutcome, LeavesTheWindowStoppedInTheRightMode) {
    const StartupCase& c = GetParam();
    World saved;
    PlaceGravon(saved, 2, 1, 1, 0.5L, 0, 0);
    saved.Dt = 0.25L;
    const std::string world = Path("w.gwo");
    switch (c.start) {
        case StartFile::Missing:
            break;
        case StartFile::EmptyLine:
            WriteStartFile("");
            break;
        case StartFile::NamesMissingWorld:
            WriteStartFile(world);
            break;
        case StartFile::NamesWorld:
            StartWith(saved, "w.gwo");
            break;
    }
    StartProgram();
    const ProgramState& state = State();

    EXPECT_EQ(state.world.ImageMode, c.imageMode);
    EXPECT_EQ(form->Go->isEnabled(), !c.imageMode);
    EXPECT_EQ(form->Go->text(), "Go");
    EXPECT_TRUE(state.world.Stopped);
    EXPECT_EQ(state.world.StepCount, 0);
    EXPECT_EQ(form->FName->text().toStdString(), c.fName ? c.fName : world);
    EXPECT_EQ(state.names.DocumentName, c.documentName ? c.documentName : world);
    EXPECT_EQ(form->EditDT->text(), LocaleNumber(c.dt));
    EXPECT_TRUE(std::filesystem::exists(StartFilePath()));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    // The listing is filled on every path: slot numbers and the corner.
    EXPECT_EQ(form->ListingCell(0, 0), "=A= false");
    EXPECT_EQ(form->ListingCell(0, 48), "48");

    switch (c.start) {
        case StartFile::Missing:
        case StartFile::EmptyLine:
            EXPECT_EQ(form->ListingCell(1, 1), "");
            break;
        case StartFile::NamesMissingWorld:
            // The easy square: slots 1 to 4.
            for (int k = 1; k <= 4; ++k) EXPECT_NE(state.world.Present[k], 0) << k;
            EXPECT_EQ(state.world.Present[5], 0);
            break;
        case StartFile::NamesWorld:
            EXPECT_EQ(state.world.Present[1], 0);
            EXPECT_NE(state.world.Present[2], 0);
            EXPECT_EQ(state.world.X[2], 0.5L);
            EXPECT_EQ(state.world.ShownX[2], 0.5L);
            EXPECT_EQ(state.world.NextX[2], 0.5L);
            EXPECT_EQ(form->ListingCell(3, 2), LocaleNumber("0.5"));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartFiles, StartupOutcome,
    ::testing::Values(
        StartupCase{"NoStartFile", StartFile::Missing, true, "File Name", "ThetraSpiral", "0"},
        StartupCase{"EmptyFirstLine", StartFile::EmptyLine, true, "File Name", "ThetraSpiral", "0"},
        StartupCase{"WorldCannotBeOpened", StartFile::NamesMissingWorld, false, "The easy square",
                    nullptr, "0"},
        StartupCase{"World", StartFile::NamesWorld, false, nullptr, nullptr, "0.25"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, MissingStartFileIsCreatedEmptyAndTheSpiralIsDrawn) {
    StartProgram();
    std::ifstream in(StartFilePath(), std::ios::binary);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(in.peek(), std::ifstream::traits_type::eof());
    // The first paint drew the picture: something other than black in the view.
    const QImage& image = form->viewImage();
    bool drawn = false;
    for (int y = 60; y < image.height() && !drawn; ++y) {
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixel(x, y) != qRgb(0, 0, 0);
    }
    EXPECT_TRUE(drawn);
}

TEST_F(StartupTest, CommentaryBesideTheWorldIsLoadedWithItsLineEnds) {
    World world;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0);
    StartWith(world, "ring.gwo");
    WriteTextFile(Path("ring.txt"), "first\r\nsecond\rthird\nfourth \xC3\xA9");
    StartProgram();
    EXPECT_EQ(form->Comment->toPlainText(),
              QString::fromUtf8("first\nsecond\nthird\nfourth \u00e9"));
}

TEST_F(StartupTest, WithoutCommentaryTheMemoKeepsItsText) {
    World world;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0);
    StartWith(world, "ring.gwo");
    StartProgram();
    EXPECT_EQ(form->Comment->toPlainText(), "No Comment");
}

TEST_F(StartupTest, ShortWorldFileIsReportedAndStartUpEndsThere) {
    std::ofstream(Path("short.gwo"), std::ios::binary) << std::string(100, '\x01');
    WriteStartFile(Path("short.gwo"));
    StartProgram();
    EXPECT_EQ(dialogs.errors, QStringList{"Read beyond end of file."});
    // What came before the fault stays; the last step of start-up never ran.
    EXPECT_FALSE(State().world.ImageMode);
    EXPECT_TRUE(form->Go->isEnabled());
    EXPECT_EQ(form->FName->text().toStdString(), Path("short.gwo"));
    EXPECT_FALSE(State().world.Stopped);
    // The first press of Go only switches to stopped.
    QTest::mouseClick(form->Go, Qt::LeftButton);
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_EQ(form->Go->text(), "Go");
    EXPECT_EQ(State().world.StepCount, 0);
}

// Start-up used to end at the failure, leaving an empty view, a listing
// without headings and a world that never stopped; it now goes on as with an
// empty start file and names the start file beside the message.
TEST_F(StartupTest, StartFileThatCannotBeCreatedIsReportedAndStartUpGoesOn) {
    // The state folder's place is taken by a plain file.
    std::ofstream(Path("plain")) << "x";
    ::setenv("XDG_STATE_HOME", Path("plain").c_str(), 1);
    StartProgram();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "Invalid filename.");
    EXPECT_EQ(dialogs.errorSubjects[0].toStdString(), StartFilePath());
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_TRUE(State().world.ImageMode);
    EXPECT_EQ(State().names.DocumentName, "ThetraSpiral");
    EXPECT_EQ(form->ListingCell(1, 0), "A");
    EXPECT_EQ(form->ListingCell(0, 48), "48");
    // The spiral is drawn: the view is not all black.
    QCoreApplication::processEvents();
    const QImage image = form->viewImage();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y) {
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixel(x, y) != qRgb(0, 0, 0);
    }
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace korvelan::testing
