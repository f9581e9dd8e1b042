// SPDX-License-Identifier: MIT
// The main window's document commands (Open, Save, Save As, the commentary),
// the velocity reset and the image commands Spiral, Taons and New.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>

#include "core/number_text.h"
#include "typed_numbers.h"
#include "ui/mainform_widgets.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

// Two moving gravons and an empty slot that keeps its values.
World Sample() {
    World w;
    PlaceGravon(w, 2, 5, 1.5L, 0.5L, -1, 2, 0.125L, 0.25L, -0.75L);
    PlaceGravon(w, 7, 3, 1, -0.5L, 1, 0, 0, -2, 1);
    w.V[9] = 4;
    w.X[9] = 6;
    w.Dt = 0.25L;
    return w;
}

// Everything that Unpack brings back from a file, slot by slot.
void ExpectSameStoredValues(const World& a, const World& b) {
    EXPECT_EQ(a.Dt, b.Dt);
    for (int k = 1; k <= GravonCount; ++k) {
        EXPECT_EQ(a.Present[k], b.Present[k]) << k;
        const Extended80* left[] = {a.A, a.B, a.X, a.Y, a.Z, a.V, a.U, a.W};
        const Extended80* right[] = {b.A, b.B, b.X, b.Y, b.Z, b.V, b.U, b.W};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(left[i][k], right[i][k]) << k << " " << i;
    }
}

class CommandsTest : public WindowTest {
protected:
    // A started program in world mode on `world.gwo` holding Sample().
    void StartOnSample() {
        StartWith(Sample(), "world.gwo");
        StartProgram();
        ASSERT_FALSE(State().world.ImageMode);
    }

    void Open(const std::string& name) {
        dialogs.openAnswers = {QString::fromStdString(name)};
        form->Open1->trigger();
    }

    // Moves the keyboard focus into the memo and out of it again, as a click
    // into the memo and then into the name field does.
    void EnterAndLeaveMemo() {
        form->PageControl->setCurrentWidget(form->TabSheet2);
        form->Comment->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        form->FName->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }

    // Makes the start file unwritable: its folder would lie inside a plain file.
    void BlockStartFile() {
        WriteTextFile(Path("blocker"), "x");
        ::setenv("XDG_STATE_HOME", Path("blocker").c_str(), 1);
    }

    // Runs `during` once the editor is up, inside its modal loop.
    void WhileEditorOpen(std::function<void(TEditDlg&)> during) {
        QTimer::singleShot(0, EditDlg, [during] {
            EXPECT_TRUE(EditDlg->isVisible());
            during(*EditDlg);
        });
    }
};

// ---- Open ----

TEST_F(CommandsTest, OpenLoadsTheWorldMakesItTheStartWorldAndLoadsItsCommentary) {
    StartProgram();  // no start file: the spiral picture
    ASSERT_TRUE(State().world.ImageMode);
    form->LTime->setText("57");
    State().world.StepCount = 57;
    const std::string ring = Path("Ring.gwo");
    const World sample = Sample();
    SaveWorld(ring, sample);
    WriteTextFile(Path("Ring.txt"), "first\r\nsecond \xC3\xA9");

    Open(ring);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(dialogs.filters, QStringList{"Taons files (*.gwo)|*.gwo"});
    EXPECT_EQ(dialogs.suffixes, QStringList{"gwo"});
    const ProgramState& s = State();
    EXPECT_FALSE(s.world.ImageMode);
    EXPECT_TRUE(form->Go->isEnabled());
    EXPECT_TRUE(form->Null00->isEnabled());
    EXPECT_EQ(form->FName->text().toStdString(), ring);
    EXPECT_EQ(s.names.DocumentName, ring);
    EXPECT_EQ(s.names.StartName, ring);
    EXPECT_EQ(FileBytes(StartFilePath()), ring);
    ExpectSameStoredValues(s.world, sample);
    EXPECT_EQ(s.world.ShownX[2], 0.5L);
    EXPECT_EQ(s.world.NextU[2], 0.25L);
    EXPECT_EQ(s.world.StepCount, 0);
    EXPECT_EQ(form->LTime->text(), "0");
    EXPECT_EQ(form->ListingCell(3, 2), LocaleNumber("0.5"));
    EXPECT_EQ(form->EditDT->text(), LocaleNumber("0.25"));
    EXPECT_EQ(form->Comment->toPlainText(), QString::fromUtf8("first\nsecond \u00e9"));
    // What the file brought is not a change of the user's.
    EXPECT_FALSE(s.commentChanged);
}

TEST_F(CommandsTest, OpenCancelledChangesNothing) {
    StartProgram();
    form->Open1->trigger();
    EXPECT_EQ(dialogs.filters.size(), 1);
    EXPECT_TRUE(State().world.ImageMode);
    EXPECT_FALSE(form->Go->isEnabled());
    EXPECT_EQ(State().names.DocumentName, "ThetraSpiral");
    EXPECT_EQ(FileBytes(StartFilePath()), "");
}

TEST_F(CommandsTest, OpenOfAReadOnlyWorldFileWorks) {
    StartProgram();
    const std::string name = Path("shipped.gwo");
    SaveWorld(name, Sample());
    std::filesystem::permissions(
        name, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    Open(name);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(State().world.X[2], 0.5L);
}

enum class OpenFault { MissingFile, ShortFile };

struct OpenCase {
    const char* name;
    OpenFault fault;
    const char* error;
};

class OpenFailure : public CommandsTest, public ::testing::WithParamInterface<OpenCase> {};

// A failed Open shows its message and changes nothing: the names, the start
// file, the world, the record buffer's gap, the commentary and the mode.
TEST_P(OpenFailure, ChangesNothingButShowsItsMessage) {
    const OpenCase& c = GetParam();
    StartOnSample();
    const std::string world = Path("world.gwo");
    const std::string startBefore = FileBytes(StartFilePath());
    const WorldRecord bufferBefore = RecordBuffer();
    const std::string name = Path("new.gwo");
    World other;
    PlaceGravon(other, 1, 1, 1, 9, 9, 9);
    std::string otherBytes = Packed(other);
    otherBytes[21] = 0x11;  // gap bytes a read would bring into the buffer
    switch (c.fault) {
        case OpenFault::MissingFile:
            break;
        case OpenFault::ShortFile:
            WriteTextFile(name, otherBytes.substr(0, kWorldRecordSize - 1));
            break;
    }
    WriteTextFile(Path("new.txt"), "the other world's commentary");
    form->Comment->setPlainText("memo");
    State().commentChanged = false;
    form->LTime->setText("12");
    const std::string fileBefore = FileBytes(name);

    Open(name);
    EXPECT_EQ(dialogs.errors, QStringList{c.error});
    const ProgramState& s = State();
    EXPECT_FALSE(s.world.ImageMode);
    EXPECT_EQ(s.names.DocumentName, world);
    EXPECT_EQ(s.names.StartName, world);
    EXPECT_TRUE(s.names.HasDocument);
    EXPECT_EQ(form->FName->text().toStdString(), world);
    ExpectSameStoredValues(s.world, Sample());
    EXPECT_TRUE(RecordBuffer() == bufferBefore);
    EXPECT_EQ(form->LTime->text(), "12");
    EXPECT_EQ(form->Comment->toPlainText(), "memo");
    EXPECT_FALSE(s.commentChanged);
    ::setenv("XDG_STATE_HOME", Path("state").c_str(), 1);  // unblocked, to read it
    EXPECT_EQ(FileBytes(StartFilePath()), startBefore);

    // Save goes on writing the current document, also after a repaint, and
    // leaves the file that failed to open as it was.
    State().world.X[2] = 42;
    form->Save1->trigger();
    form->FormPaint();
    form->Save1->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(FileBytes(world), Packed(s.world));
    EXPECT_EQ(FileBytes(name), fileBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OpenFailure,
    ::testing::Values(OpenCase{"FileNotFound", OpenFault::MissingFile, "File not found."},
                      OpenCase{"TooShort", OpenFault::ShortFile, "Read beyond end of file."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, FailedOpenInImageModeStaysInImageMode) {
    StartProgram();  // the spiral picture
    Open(Path("missing.gwo"));
    EXPECT_EQ(dialogs.errors, QStringList{"File not found."});
    EXPECT_TRUE(State().world.ImageMode);
    EXPECT_FALSE(form->Go->isEnabled());
    EXPECT_EQ(form->FName->text(), "File Name");
    EXPECT_EQ(State().names.DocumentName, "ThetraSpiral");
}

// ---- Save and Save As ----

TEST_F(CommandsTest, SaveRightAfterOpenWritesTheSameBytes) {
    StartProgram();
    // Bytes no packing would produce: the gap, a flag byte of 2 and an
    // annihilation switch of 2 must come back as they were.
    std::string bytes = Packed(Sample());
    bytes[20] = 2;
    bytes[21] = 0x11;
    bytes[22] = 0x22;
    bytes[23] = 0x33;
    bytes[3864 + 1] = 2;
    const std::string name = Path("Ring.gwo");
    WriteTextFile(name, bytes + "trailing bytes are not part of the world");
    Open(name);
    WriteStartFile("someone else");

    // The file is longer than a world: replacing it is asked about first.
    dialogs.confirmAnswers = {true};
    form->Save1->trigger();
    EXPECT_EQ(dialogs.questions,
              QStringList{"Ring.gwo holds 3,952 bytes, not a Korvelan world. Replace it?"});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(FileBytes(name), bytes);
    EXPECT_EQ(State().names.DocumentName, name);
    // Save shows no dialog and leaves the start file alone.
    EXPECT_EQ(dialogs.filters.size(), 1);
    EXPECT_EQ(FileBytes(StartFilePath()), "someone else");
}

TEST_F(CommandsTest, SaveAsReplacesAFileAndMakesItTheStartWorld) {
    StartOnSample();
    form->Comment->setPlainText("changed");
    const std::string name = Path("copy.gwo");
    // An older world: replaced without a question (a file that is no world is
    // asked about first, see kept_work_test.cpp).
    WriteTextFile(name, std::string(kWorldRecordSize, 'o'));
    dialogs.saveAnswers = {QString::fromStdString(name)};
    form->Saveas1->trigger();

    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(dialogs.filters, QStringList{"Taons files (*gwo)|*.gwo"});
    EXPECT_EQ(dialogs.suffixes, QStringList{"gwo"});
    EXPECT_EQ(FileBytes(name), Packed(State().world));
    EXPECT_EQ(State().names.DocumentName, name);
    EXPECT_EQ(State().names.StartName, name);
    EXPECT_EQ(form->FName->text().toStdString(), name);
    EXPECT_EQ(FileBytes(StartFilePath()), name);
    // The commentary is not written by Save As.
    EXPECT_FALSE(std::filesystem::exists(Path("copy.txt")));
}

enum class SaveKind { Save, SaveAs };

struct InertCase {
    const char* name;
    SaveKind kind;
    bool imageMode;
    const char* documentName;
    const char* error;  // nullptr: nothing happens at all
};

class SaveRefused : public CommandsTest, public ::testing::WithParamInterface<InertCase> {};

TEST_P(SaveRefused, WritesNothing) {
    const InertCase& c = GetParam();
    StartOnSample();
    State().world.ImageMode = c.imageMode;
    State().names.DocumentName = c.documentName;
    dialogs.saveAnswers = {QString::fromStdString(Path("offered.gwo"))};
    (c.kind == SaveKind::Save ? form->Save1 : form->Saveas1)->trigger();
    EXPECT_EQ(dialogs.errors, c.error ? QStringList{c.error} : QStringList{});
    EXPECT_TRUE(dialogs.filters.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(Path("offered.gwo")));
    EXPECT_EQ(FileBytes(Path("world.gwo")), Packed(Sample()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefused,
    ::testing::Values(InertCase{"SaveInImageMode", SaveKind::Save, true, "x.gwo", nullptr},
                      InertCase{"SaveAsInImageMode", SaveKind::SaveAs, true, "x.gwo", nullptr},
                      InertCase{"SaveWithoutName", SaveKind::Save, false, "", "Invalid filename."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, SaveAndSaveAsFailuresKeepTheirFiles) {
    StartOnSample();
    const std::string world = Path("world.gwo");
    const std::string start = FileBytes(StartFilePath());
    State().world.X[2] = 42;

    // Save onto a folder: the error, and the world file unchanged.
    std::filesystem::create_directory(Path("folder.gwo"));
    State().names.DocumentName = Path("folder.gwo");
    form->Save1->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.gwo")));
    EXPECT_EQ(FileBytes(world), Packed(Sample()));

    // Save As into a missing folder: the document stays the one shown, no
    // start file write.
    State().names.DocumentName = world;
    const std::string lost = Path("missing/w.gwo");
    dialogs.saveAnswers = {QString::fromStdString(lost)};
    form->Saveas1->trigger();
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_EQ(State().names.DocumentName, world);
    EXPECT_EQ(form->FName->text().toStdString(), world);
    EXPECT_EQ(FileBytes(StartFilePath()), start);

    // Save As with the start file blocked: the world file is written.
    const std::string kept = Path("kept.gwo");
    BlockStartFile();
    dialogs.saveAnswers = {QString::fromStdString(kept)};
    form->Saveas1->trigger();
    EXPECT_EQ(dialogs.errors.size(), 3);
    EXPECT_EQ(FileBytes(kept), Packed(State().world));
    EXPECT_EQ(State().names.StartName, kept);
    EXPECT_EQ(State().names.DocumentName, kept);
    EXPECT_EQ(form->FName->text().toStdString(), kept);
}

// Save writes only where the world belongs: a built figure standing in for a
// start world that could not be read has no file of its own, so Save asks.
enum class NoDocument {
    StartUpMissingWorld,
    StartUpFolder,
    StartUpShortWorld,
    TaonsMissingWorld,
    TaonsEmptyStartFile,
    NewInImageMode
};

struct NoDocumentCase {
    const char* name;
    NoDocument how;
    qsizetype errorsBefore;  // a short world file is reported at start-up
};

class SaveWithoutDocument : public CommandsTest,
                            public ::testing::WithParamInterface<NoDocumentCase> {};

TEST_P(SaveWithoutDocument, AsksForANameAndLeavesTheUnreadFileAlone) {
    const NoDocumentCase& c = GetParam();
    const std::string named = Path("start.gwo");
    switch (c.how) {
        case NoDocument::StartUpMissingWorld:
            WriteStartFile(named);
            StartProgram();
            break;
        case NoDocument::StartUpFolder:
            std::filesystem::create_directory(named);
            WriteStartFile(named);
            StartProgram();
            break;
        case NoDocument::StartUpShortWorld:
            WriteTextFile(named, std::string(100, '\x01'));
            WriteStartFile(named);
            StartProgram();
            QTest::mouseClick(form->Go, Qt::LeftButton);  // only switches to stopped
            break;
        case NoDocument::TaonsMissingWorld:
            StartOnSample();
            WriteStartFile(named);
            form->Daons1->trigger();
            break;
        case NoDocument::TaonsEmptyStartFile:
            StartOnSample();
            WriteStartFile("");
            form->Daons1->trigger();
            break;
        case NoDocument::NewInImageMode:
            StartProgram();
            WhileEditorOpen([](TEditDlg& editor) { editor.OKBtn->click(); });  // no file chosen
            form->New1->trigger();
            break;
    }
    ASSERT_FALSE(State().world.ImageMode);
    ASSERT_EQ(dialogs.errors.size(), c.errorsBefore);
    const std::string namedBefore = FileBytes(named);
    form->FormPaint();  // a repaint copies the start name into the document name

    dialogs.filters.clear();
    const std::string chosen = Path("chosen.gwo");
    dialogs.saveAnswers = {QString::fromStdString(chosen)};
    form->Save1->trigger();
    EXPECT_EQ(dialogs.errors.size(), c.errorsBefore) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(dialogs.filters, QStringList{"Taons files (*gwo)|*.gwo"});
    EXPECT_TRUE(FileBytes(chosen) == Packed(State().world));
    EXPECT_EQ(FileBytes(named), namedBefore);
    EXPECT_FALSE(std::filesystem::exists("This is a stabil structur of taons"));
    EXPECT_FALSE(std::filesystem::exists("ThetraSpiral"));
    EXPECT_EQ(State().names.DocumentName, chosen);
    EXPECT_EQ(form->FName->text().toStdString(), chosen);
    EXPECT_EQ(FileBytes(StartFilePath()), chosen);

    // From now on the world has its file: Save writes there without asking.
    State().world.X[1] = 5;
    form->Save1->trigger();
    EXPECT_EQ(dialogs.filters.size(), 1);
    EXPECT_TRUE(FileBytes(chosen) == Packed(State().world));
}

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, SaveWithoutDocument,
    ::testing::Values(NoDocumentCase{"StartUpWithMissingWorld", NoDocument::StartUpMissingWorld, 0},
                      NoDocumentCase{"StartUpWithAFolderForAWorld", NoDocument::StartUpFolder, 0},
                      NoDocumentCase{"StartUpWithShortWorld", NoDocument::StartUpShortWorld, 1},
                      NoDocumentCase{"TaonsWithMissingWorld", NoDocument::TaonsMissingWorld, 0},
                      NoDocumentCase{"TaonsWithEmptyStartFile", NoDocument::TaonsEmptyStartFile, 0},
                      NoDocumentCase{"NewFromTheSpiral", NoDocument::NewInImageMode, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, SaveWithoutDocumentCancelledWritesNothing) {
    WriteStartFile(Path("start.gwo"));
    StartProgram();
    form->Save1->trigger();
    EXPECT_EQ(dialogs.filters.size(), 1);
    EXPECT_FALSE(std::filesystem::exists(Path("start.gwo")));
    EXPECT_EQ(form->FName->text(), "The easy square");
}

// ---- The commentary ----

TEST_F(CommandsTest, LeavingAChangedMemoAsksAndYesWritesTheCommentary) {
    StartOnSample();
    const std::string ring = Path("Ring.gwo");
    SaveWorld(ring, Sample());
    WriteTextFile(Path("Ring.txt"), "loaded");
    Open(ring);

    // Loading is no change: nothing typed, nothing asked.
    EnterAndLeaveMemo();
    EXPECT_TRUE(dialogs.questions.isEmpty());

    // Typed, No: not written, and not asked again without a further change.
    form->Comment->appendPlainText("more");
    EnterAndLeaveMemo();
    EnterAndLeaveMemo();
    EXPECT_EQ(dialogs.questions, QStringList{"The text was changed. Save now?"});
    EXPECT_EQ(FileBytes(Path("Ring.txt")), "loaded");

    // Typed lines, Yes: CR LF between lines, none after the last, UTF-8.
    form->Comment->setFocus(Qt::MouseFocusReason);
    form->Comment->selectAll();
    QTest::keyClicks(form->Comment, "one ");
    QTest::sendKeyEvent(QTest::Click, form->Comment, Qt::Key_Eacute, QString::fromUtf8("\u00e9"),
                        Qt::NoModifier);
    QTest::keyClick(form->Comment, Qt::Key_Return);
    QTest::keyClicks(form->Comment, "two");
    dialogs.confirmAnswers = {true};
    EnterAndLeaveMemo();
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(FileBytes(Path("Ring.txt")), "one \xC3\xA9\r\ntwo");
    EXPECT_FALSE(State().commentChanged);

    // A second change goes to the same file.
    form->Comment->appendPlainText("three");
    dialogs.confirmAnswers = {true};
    EnterAndLeaveMemo();
    EXPECT_EQ(FileBytes(Path("Ring.txt")), "one \xC3\xA9\r\ntwo\r\nthree");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

// The memo shows the commentary of the world opened, none when it has none.
TEST_F(CommandsTest, OpenOfAWorldWithoutCommentaryEmptiesTheMemo) {
    StartOnSample();
    const std::string ring = Path("Ring.gwo");
    SaveWorld(ring, Sample());
    WriteTextFile(Path("Ring.txt"), "ring's own");
    Open(ring);
    ASSERT_EQ(form->Comment->toPlainText(), "ring's own");

    const std::string bare = Path("Bare.gwo");
    SaveWorld(bare, Sample());
    Open(bare);
    EXPECT_EQ(form->Comment->toPlainText(), "");
    EXPECT_FALSE(State().commentChanged);
    // Nothing to ask, so Ring's text can never be saved as Bare's commentary.
    dialogs.confirmAnswers = {true};
    EnterAndLeaveMemo();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_FALSE(std::filesystem::exists(Path("Bare.txt")));
}

// Only moving to another control leaves the memo; Alt, a menu or another window do not.
TEST_F(CommandsTest, OnlyAnotherControlLeavesTheMemo) {
    StartOnSample();
    form->PageControl->setCurrentWidget(form->TabSheet2);
    form->Comment->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    form->Comment->appendPlainText("typed");
    struct Case {
        Qt::FocusReason reason;
        qsizetype questions;
    };
    const Case cases[] = {{Qt::MenuBarFocusReason, 0},
                          {Qt::PopupFocusReason, 0},
                          {Qt::ActiveWindowFocusReason, 0},
                          {Qt::TabFocusReason, 1}};
    dialogs.confirmAnswers = {false};
    for (const Case& c : cases) {
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QCoreApplication::sendEvent(form->Comment, &out);
        EXPECT_EQ(dialogs.questions.size(), c.questions) << c.reason;
    }
}

TEST_F(CommandsTest, ACommentaryThatCannotBeWrittenIsAskedForAgain) {
    StartOnSample();
    State().names.DocumentName = Path("missing/w.gwo");
    form->Comment->setPlainText("precious");
    dialogs.confirmAnswers = {true};
    EnterAndLeaveMemo();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
    // The text is still unsaved, so the next leaving asks again.
    EXPECT_TRUE(State().commentChanged);
    std::filesystem::create_directory(Path("missing"));
    dialogs.confirmAnswers = {true};
    EnterAndLeaveMemo();
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(FileBytes(Path("missing/w.txt")), "precious");
}

// The memo holds the text as loaded: saved back, every character is kept.
TEST_F(CommandsTest, ACommentaryIsWrittenBackAsItWasLoaded) {
    StartOnSample();
    const std::string texts[] = {
        "10\xC2\xA0km\tnorth\r\nline\xE2\x80\xA8two\r\n",  // UTF-8
        "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xA0\x98",            // not UTF-8: an old code page
    };
    const std::string ring = Path("Ring.gwo");
    SaveWorld(ring, Sample());
    for (const std::string& text : texts) {
        WriteTextFile(Path("Ring.txt"), text);
        Open(ring);
        // A key typed and taken back: a change that leaves the text as loaded.
        form->PageControl->setCurrentWidget(form->TabSheet2);
        form->Comment->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(form->Comment, Qt::Key_X);
        QTest::keyClick(form->Comment, Qt::Key_Backspace);
        ASSERT_TRUE(State().commentChanged);
        dialogs.confirmAnswers = {true};
        EnterAndLeaveMemo();
        EXPECT_EQ(FileBytes(Path("Ring.txt")), text);

        Open(ring);
        EXPECT_FALSE(State().commentChanged);
    }
}

// Open replaces the memo's text; what was typed there is offered for saving
// first, to the commentary of the document it was typed for.
TEST_F(CommandsTest, OpenFromTheMemoOffersTheTypedTextFirst) {
    StartOnSample();
    const std::string ring = Path("Ring.gwo");
    SaveWorld(ring, Sample());
    WriteTextFile(Path("Ring.txt"), "ring's own");
    form->PageControl->setCurrentWidget(form->TabSheet2);
    form->Comment->setFocus(Qt::MouseFocusReason);
    form->Comment->selectAll();
    QTest::keyClicks(form->Comment, "typed");

    // Cancelled: nothing is loaded, so nothing is asked.
    QTest::keyClick(form, Qt::Key_F3);
    EXPECT_TRUE(dialogs.questions.isEmpty());

    dialogs.openAnswers = {QString::fromStdString(ring)};
    dialogs.confirmAnswers = {true};
    QTest::keyClick(form, Qt::Key_F3);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(dialogs.questions, QStringList{"The text was changed. Save now?"});
    EXPECT_EQ(FileBytes(Path("world.txt")), "typed");
    EXPECT_EQ(FileBytes(Path("Ring.txt")), "ring's own");
    EXPECT_EQ(form->Comment->toPlainText(), "ring's own");
    EXPECT_EQ(State().names.DocumentName, ring);
}

// ---- The velocity reset ----

TEST_F(CommandsTest, VelocityResetIsIdleInImageModeAndDuringARun) {
    StartOnSample();
    State().world.ImageMode = true;
    form->Null00Click();
    State().world.ImageMode = false;
    State().world.Stopped = false;
    form->Null00Click();
    State().world.Stopped = true;
    EXPECT_EQ(State().world.V[2], 0.125L);
    EXPECT_EQ(form->Null00->text(), "0");
    EXPECT_TRUE(dialogs.filters.isEmpty());
}

TEST_F(CommandsTest, VelocityResetCancelledKeepsZeroVelocitiesAndWritesNothing) {
    StartOnSample();
    const std::string start = FileBytes(StartFilePath());
    State().listVelocities = true;
    QTest::mouseClick(form->Null00, Qt::LeftButton);

    const World& w = State().world;
    for (int k = 1; k <= GravonCount; ++k) {
        const Extended80 values[] = {w.V[k], w.U[k], w.W[k], w.NextV[k], w.NextU[k], w.NextW[k]};
        for (Extended80 v : values) EXPECT_EQ(v, 0) << k;
    }
    EXPECT_EQ(w.X[2], 0.5L);
    EXPECT_EQ(w.X[9], 6);
    EXPECT_EQ(form->Null00->text(), "Yes Null");
    EXPECT_EQ(form->Null00->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
    EXPECT_EQ(form->ListingCell(3, 2), "0");
    EXPECT_EQ(dialogs.filters, QStringList{"Taons files (*gwo)|*.gwo"});
    EXPECT_EQ(FileBytes(Path("world.gwo")), Packed(Sample()));
    EXPECT_EQ(FileBytes(StartFilePath()), start);

    // The next Go puts the caption back.
    RunPasses(1);
    EXPECT_EQ(form->Null00->text(), "0");
}

TEST_F(CommandsTest, VelocityResetSavedBecomesTheStartWorld) {
    StartOnSample();
    const std::string name = Path("rest.gwo");
    dialogs.saveAnswers = {QString::fromStdString(name)};
    QTest::mouseClick(form->Null00, Qt::LeftButton);

    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    World expected = Sample();
    for (int k = 1; k <= GravonCount; ++k) expected.V[k] = expected.U[k] = expected.W[k] = 0;
    EXPECT_EQ(FileBytes(name), Packed(expected));
    EXPECT_EQ(FileBytes(StartFilePath()), name);
    EXPECT_EQ(State().names.DocumentName, name);
    EXPECT_EQ(State().names.StartName, name);
    EXPECT_EQ(form->FName->text().toStdString(), name);
}

TEST_F(CommandsTest, VelocityResetWriteFailureKeepsTheStartFile) {
    StartOnSample();
    const std::string start = FileBytes(StartFilePath());
    dialogs.saveAnswers = {QString::fromStdString(Path("missing/rest.gwo"))};
    QTest::mouseClick(form->Null00, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid filename."});
    EXPECT_EQ(FileBytes(StartFilePath()), start);
    EXPECT_EQ(State().world.V[2], 0);
}

// ---- Spiral, Taons and New ----

TEST_F(CommandsTest, SpiralTwiceShowsTheSamePictureAndLeavesTheWorld) {
    StartOnSample();
    const QString fName = form->FName->text();
    form->Spiral1->trigger();
    const World once = State().world;
    form->Spiral1->trigger();
    const World& w = State().world;
    EXPECT_TRUE(w.ImageMode);
    EXPECT_FALSE(form->Go->isEnabled());
    EXPECT_FALSE(form->Null00->isEnabled());
    for (int k = 1; k <= GravonCount; ++k) {
        EXPECT_EQ(w.ShownX[k], once.ShownX[k]) << k;
        EXPECT_EQ(w.ShownZ[k], once.ShownZ[k]) << k;
    }
    EXPECT_NE(w.ShownX[2], 0.5L);  // the picture's point, not the gravon
    ExpectSameStoredValues(w, Sample());
    EXPECT_EQ(w.NextX[2], 0.5L);
    EXPECT_EQ(form->FName->text(), fName);
    EXPECT_EQ(form->ListingCell(3, 2), LocaleNumber("0.5"));
    EXPECT_EQ(State().names.DocumentName, Path("world.gwo"));
}

TEST_F(CommandsTest, TaonsAfterSpiralReloadsTheStartWorldAndItsDt) {
    StartOnSample();
    WriteTextFile(Path("world.txt"), "never read by Taons");
    form->Comment->setPlainText("memo");
    form->EditDT->setText("7");
    form->LTime->setText("33");
    State().world.StepCount = 33;
    form->Spiral1->trigger();
    State().world.X[2] = 99;

    form->Daons1->trigger();
    const World& w = State().world;
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_FALSE(w.ImageMode);
    EXPECT_TRUE(form->Go->isEnabled());
    EXPECT_TRUE(form->Null00->isEnabled());
    ExpectSameStoredValues(w, Sample());
    for (int k = 1; k <= GravonCount; ++k) {
        EXPECT_EQ(w.ShownX[k], w.X[k]) << k;
        EXPECT_EQ(w.ShownY[k], w.Y[k]) << k;
    }
    EXPECT_EQ(form->ListingCell(3, 2), LocaleNumber("0.5"));
    EXPECT_EQ(form->FName->text().toStdString(), Path("world.gwo"));
    EXPECT_EQ(form->Comment->toPlainText(), "memo");
    // The loaded world's dt is the one the field shows.
    EXPECT_EQ(form->EditDT->text(), LocaleNumber("0.25"));
    EXPECT_EQ(form->LTime->text(), "33");
    EXPECT_EQ(w.StepCount, 33);
}

enum class TaonsStart { Deleted, Empty, NamesMissingWorld };

struct TaonsCase {
    const char* name;
    TaonsStart start;
    const char* information;  // nullptr: no message
    const char* fName;        // nullptr: the missing world's name
    bool easySquare;
};

class TaonsPath : public CommandsTest, public ::testing::WithParamInterface<TaonsCase> {};

TEST_P(TaonsPath, EntersWorldModeAndFallsBackAsItCan) {
    const TaonsCase& c = GetParam();
    StartOnSample();
    PlaceGravon(State().world, 12, 2, 2, 3, 3, 3);
    form->Spiral1->trigger();
    const std::string missing = Path("gone.gwo");
    switch (c.start) {
        case TaonsStart::Deleted:
            std::filesystem::remove(StartFilePath());
            break;
        case TaonsStart::Empty:
            WriteStartFile("");
            break;
        case TaonsStart::NamesMissingWorld:
            WriteStartFile(missing);
            break;
    }
    const QString fNameBefore = form->FName->text();

    form->Daons1->trigger();
    const World& w = State().world;
    EXPECT_EQ(dialogs.informations, c.information ? QStringList{c.information} : QStringList{});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_FALSE(w.ImageMode);
    EXPECT_TRUE(form->Go->isEnabled());
    EXPECT_TRUE(form->Null00->isEnabled());
    if (c.start == TaonsStart::Deleted) {
        EXPECT_EQ(form->FName->text(), fNameBefore);
        EXPECT_EQ(State().names.DocumentName, Path("world.gwo"));
    } else {
        EXPECT_EQ(form->FName->text().toStdString(), c.fName ? c.fName : missing);
    }
    if (c.start == TaonsStart::Empty) {
        EXPECT_EQ(State().names.DocumentName, "This is a stabil structur of taons");
        EXPECT_EQ(State().names.StartName, "");
    }
    if (c.easySquare) {
        for (int k = 1; k <= 4; ++k) EXPECT_NE(w.Present[k], 0) << k;
        EXPECT_NE(form->ListingCell(1, 1), "");
        // Slots beyond the square keep their values and presence; their shown
        // positions were cleared by the figure.
        EXPECT_NE(w.Present[12], 0);
        EXPECT_EQ(w.X[12], 3);
        EXPECT_EQ(w.ShownX[12], 0);
        EXPECT_EQ(form->ListingCell(3, 12), "3");
    }
}

INSTANTIATE_TEST_SUITE_P(StartFiles, TaonsPath,
                         ::testing::Values(TaonsCase{"StartFileDeleted", TaonsStart::Deleted,
                                                     "The start File not found.", "", false},
                                           TaonsCase{"EmptyStartFile", TaonsStart::Empty, nullptr,
                                                     "This is a stabil structur of taons", true},
                                           TaonsCase{"NamesMissingWorld",
                                                     TaonsStart::NamesMissingWorld, nullptr,
                                                     nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, NewCancelledChangesNothingInTheWindow) {
    StartProgram();  // image mode
    form->LTime->setText("5");
    WhileEditorOpen([](TEditDlg& editor) { editor.CancelBtn->click(); });
    form->New1->trigger();
    EXPECT_TRUE(State().world.ImageMode);
    EXPECT_FALSE(form->Go->isEnabled());
    EXPECT_EQ(form->FName->text(), "File Name");
    EXPECT_EQ(form->LTime->text(), "5");
    EXPECT_EQ(form->EditDT->text(), "0");
}

TEST_F(CommandsTest, NewWithOkEntersWorldModeOnTheEditedWorld) {
    StartProgram();  // image mode
    form->LTime->setText("5");
    State().world.StepCount = 5;
    const std::string name = Path("made.gwo");
    dialogs.saveAnswers = {QString::fromStdString(name)};
    WhileEditorOpen([](TEditDlg& editor) {
        editor.SetCurrentRow(3);
        editor.EditA->setText("2");
        editor.EditX->setText(LocaleNumber("1.5"));
        editor.DaoTrue->setChecked(true);
        editor.Submit->click();
        editor.EditDT->setText(LocaleNumber("0.001"));
        editor.OKBtn->click();
    });
    form->New1->trigger();

    const World& w = State().world;
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_FALSE(w.ImageMode);
    EXPECT_TRUE(form->Go->isEnabled());
    EXPECT_TRUE(form->Null00->isEnabled());
    EXPECT_EQ(form->FName->text().toStdString(), name);
    EXPECT_EQ(w.StepCount, 0);
    EXPECT_EQ(form->LTime->text(), "0");
    EXPECT_EQ(form->EditDT->text(), LocaleNumber("0.001"));
    EXPECT_EQ(form->ListingCell(3, 3), LocaleNumber("1.5"));
    EXPECT_EQ(w.ShownX[3], 1.5L);
    EXPECT_EQ(FileBytes(name), Packed(w));
    EXPECT_EQ(FileBytes(StartFilePath()), name);
}

// The editor's Save As takes its dt; the main window's field shows it even
// when the editor is then cancelled.
TEST_F(CommandsTest, NewCancelledAfterTheEditorsSaveAsShowsTheDtTaken) {
    StartOnSample();
    dialogs.saveAnswers = {QString::fromStdString(Path("copy.gwo"))};
    WhileEditorOpen([](TEditDlg& editor) {
        editor.EditDT->setText(LocaleNumber("0.5"));
        editor.Saveas->click();
        editor.CancelBtn->click();
    });
    form->New1->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(State().world.Dt, 0.5L);
    EXPECT_EQ(form->EditDT->text(), LocaleNumber("0.5"));
    EXPECT_EQ(State().names.DocumentName, Path("world.gwo"));
}

TEST_F(CommandsTest, NewWithOkButNoFileKeepsTheDocumentName) {
    StartOnSample();
    WhileEditorOpen([](TEditDlg& editor) { editor.OKBtn->click(); });
    form->New1->trigger();
    EXPECT_EQ(form->FName->text().toStdString(), Path("world.gwo"));
    EXPECT_EQ(form->LTime->text(), "0");
    EXPECT_EQ(dialogs.filters, QStringList{"Taons files (*.gwo)|*.gwo"});
}

TEST_F(CommandsTest, ShortcutsReachTheCommands) {
    StartOnSample();
    QTest::keyClick(form, Qt::Key_F3);
    EXPECT_EQ(dialogs.filters, QStringList{"Taons files (*.gwo)|*.gwo"});

    State().world.X[2] = 8;
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    World saved = Sample();
    saved.X[2] = 8;
    EXPECT_EQ(FileBytes(Path("world.gwo")), Packed(saved));

    WriteStartFile("");
    QTest::keyClick(form, Qt::Key_F5);
    EXPECT_EQ(State().names.DocumentName, "This is a stabil structur of taons");

    bool editorShown = false;
    WhileEditorOpen([&](TEditDlg& editor) {
        editorShown = true;
        editor.reject();
    });
    QTest::keyClick(form, Qt::Key_F2);
    EXPECT_TRUE(editorShown);
}

}  // namespace
}  // namespace korvelan::testing
