// SPDX-License-Identifier: MIT
// Nothing typed or made is lost unasked, and messages say what they are about:
// the editor's dt through a repaint, the memo at exit, writes over files that
// are no world, Revert, and the informative text beside the error box's text.
#include <sys/stat.h>

#include <QExposeEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>
#include <filesystem>

#include "typed_numbers.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

// Drives the main window and its editor through a fixture whose dialogs are scripted, then checks
// the questions and errors recorded, the world in State() and the bytes on disk. A test starts the
// program on a small world, puts its answers into `dialogs`, triggers a command and compares the
// outcome. The answers and hooks must be in place before the trigger, because the command runs its
// dialogs to the end before it returns. Steps inside the modal editor are therefore queued first
// and run from its event loop.
World Pair() {
    World w;
    PlaceGravon(w, 1, 1, 1, 0, 0, 0);
    PlaceGravon(w, 2, 1, 1, 1, 0, 0);
    // The cancel and bad-input tests expect exactly 0.01L to survive, so a new value here has to
    // be carried into them.
    w.Dt = 0.01L;
    return w;
}

class KeptWorkTest : public WindowTest {
protected:
    // An ASSERT in a helper leaves the helper, not the test, so a test goes on after a failure
    // here.
    void StartOnPair() {
        StartWith(Pair(), "pair.gwo");
        StartProgram();
        ASSERT_FALSE(State().world.ImageMode);
    }

    // The system asks the editor to repaint, as it does when the save dialog
    // over it moves or the desktop redraws.
    static void ExposeEditor() {
        QWindow* window = EditDlg->windowHandle();
        ASSERT_TRUE(window && window->isExposed());
        QExposeEvent expose(QRegion(QRect(QPoint(), EditDlg->size())));
        // sendEvent delivers at once, so the editor has handled the expose event when this returns
        // and the caller can read its fields straight away.
        QCoreApplication::sendEvent(window, &expose);
    }

    static void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        // With the old text selected, the first key replaces it. Otherwise the new digits would be
        // added to the number already there.
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // File > New with `during` run inside the editor's modal loop.
    void WithEditor(std::function<void(TEditDlg&)> during) {
        // Queued before the trigger below, which does not return while the editor is open; the
        // timer fires inside that loop. `during` has to end with the editor closing, or the test
        // hangs. The callers' lambdas may hold locals by reference because the trigger is still on
        // the stack when they run.
        QTimer::singleShot(0, EditDlg, [during] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(EditDlg));
            during(*EditDlg);
        });
        form->New1->trigger();
    }
};

// ---- The editor's typed dt and name ----

TEST_F(KeptWorkTest, EditorOkSavesTheTypedDtThoughTheEditorRepaintsDuringTheSaveDialog) {
    StartOnPair();
    const std::string name = Path("edited.gwo");
    const QString typedName = QString::fromStdString(Path("typed.gwo"));
    dialogs.saveAnswers = {QString::fromStdString(name)};
    QString dtDuringDialog;
    // Runs while the save dialog is open. If the repaint filled the field from the world again,
    // the text read here would be the old 0.01 and not the typed 0.005.
    dialogs.whileSaveDialogOpen = [&] {
        ExposeEditor();
        dtDuringDialog = EditDlg->EditDT->text();
    };
    WithEditor([&](TEditDlg& dlg) {
        Type(dlg.EditDT, LocaleNumber("0.005"));
        Type(dlg.EditFileName, typedName);
        dlg.OKBtn->click();
    });

    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(dtDuringDialog, LocaleNumber("0.005"));
    // The typed name is what the dialog proposes, while the scripted answer is another path. The
    // world is therefore looked for in edited.gwo.
    EXPECT_EQ(dialogs.proposals, QStringList{typedName});
    // Compared as long double: a value that had passed through a double would differ from 0.005L.
    EXPECT_EQ(State().world.Dt, 0.005L);
    // Read back from disk, so that the file is checked and not just the world in memory.
    World saved;
    WorldRecord record{};
    ReadWorldFile(name, record);
    UnpackWorld(record, saved);
    EXPECT_EQ(saved.Dt, 0.005L);
    EXPECT_EQ(form->EditDT->text(), LocaleNumber("0.005"));
}

TEST_F(KeptWorkTest, EditorSaveAsCancelledDuringARepaintKeepsWhatWasTyped) {
    StartOnPair();
    dialogs.whileSaveDialogOpen = [] { ExposeEditor(); };
    QString dtAfter;
    WithEditor([&](TEditDlg& dlg) {
        Type(dlg.EditDT, LocaleNumber("0.25"));
        dlg.Saveas->click();  // cancelled
        // Read before Cancel, while the editor is still open after the refused save. Cancel then
        // ends the modal loop.
        dtAfter = dlg.EditDT->text();
        dlg.CancelBtn->click();
    });
    EXPECT_EQ(dtAfter, LocaleNumber("0.25"));
    EXPECT_EQ(State().world.Dt, 0.01L);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(KeptWorkTest, EditorOkWithABadDtShowsItsMessageAndNoSaveDialog) {
    StartOnPair();
    WithEditor([&](TEditDlg& dlg) {
        Type(dlg.EditDT, ForeignNumber("1.5"));
        dlg.OKBtn->click();
    });
    EXPECT_EQ(dialogs.errors,
              QStringList{"'" + ForeignNumber("1.5") + "' is not a valid floating point value."});
    // A file dialog records its filter here, so an empty list means that none was opened: the dt
    // is checked before a name is asked for.
    EXPECT_TRUE(dialogs.filters.isEmpty());
    EXPECT_EQ(State().world.Dt, 0.01L);
}

// ---- The memo at exit ----

struct ExitCase {
    const char* name;
    bool closeBox;  // the close box instead of File > Exit
    std::deque<Dialogs::Answer> answers;
    bool closed;
    // Yes writes "typed"; No and Cancel both leave "old", and `closed` tells those two apart.
    const char* commentary;  // the commentary file afterwards
};

class ExitWithMemo : public KeptWorkTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitWithMemo, AsksAboutTheTypedCommentaryFirst) {
    const ExitCase& c = GetParam();
    // The commentary goes by the world's name with .txt, and must exist before the program starts
    // so that the memo opens with "old".
    WriteTextFile(Path("pair.txt"), "old");
    StartOnPair();
    // The memo's page must be in front before the memo can take the focus and the keys.
    form->PageControl->setCurrentWidget(form->TabSheet2);
    form->Comment->setFocus(Qt::MouseFocusReason);
    form->Comment->selectAll();
    QTest::keyClicks(form->Comment, "typed");
    dialogs.choiceAnswers = c.answers;
    if (c.closeBox) {
        form->close();
    } else {
        QTest::keyClick(form, Qt::Key_X, Qt::AltModifier);
    }
    QCoreApplication::processEvents();
    // The whole list is compared, so a second question on the way out would fail as well.
    EXPECT_EQ(dialogs.questions, QStringList{"The text was changed. Save now?"});
    EXPECT_EQ(form->isVisible(), !c.closed);
    EXPECT_EQ(FileBytes(Path("pair.txt")), c.commentary);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

using Answer = Dialogs::Answer;
// The names become parts of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExitWithMemo,
    ::testing::Values(ExitCase{"YesSaves", false, {Answer::Yes}, true, "typed"},
                      ExitCase{"NoDrops", false, {Answer::No}, true, "old"},
                      ExitCase{"CancelStays", false, {Answer::Cancel}, false, "old"},
                      ExitCase{"CloseBoxYes", true, {Answer::Yes}, true, "typed"},
                      ExitCase{"CloseBoxCancel", true, {Answer::Cancel}, false, "old"}),
    [](const auto& info) { return std::string(info.param.name); });

// Loading "old" into the memo must not count as a change by itself.
TEST_F(KeptWorkTest, ExitWithoutTypingAsksNothing) {
    WriteTextFile(Path("pair.txt"), "old");
    StartOnPair();
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

// ---- Writes over files that are no world ----

struct OverwriteCase {
    const char* name;
    // Performs one way of writing to `target` and returns when it is over, with the editor closed
    // again if it was used.
    std::function<void(DrivenMainForm&, FakeDialogs&, const QString& target)> write;
};

class OverwriteForeign : public KeptWorkTest,
                         public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteForeign, AsksNamingTheSizeAndNoLeavesTheFileWhole) {
    const OverwriteCase& c = GetParam();
    const std::string target = Path("picture.png");
    // The length appears in the question as 34,201. It must differ from kWorldRecordSize, since a
    // file of that size is replaced without asking.
    const std::string picture(34201, 'p');
    StartOnPair();
    // No comes first and must leave the picture intact. The file is written afresh and the
    // questions cleared for the Yes round, so neither answer affects the other's checks.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        WriteTextFile(target, picture);
        dialogs.questions.clear();
        dialogs.confirmAnswers = {yes};
        c.write(*form, dialogs, QString::fromStdString(target));
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
        EXPECT_EQ(dialogs.questions,
                  QStringList{"picture.png holds 34,201 bytes, not a Korvelan world. Replace it?"});
        const std::string bytes = FileBytes(target);
        if (yes) {
            EXPECT_EQ(bytes.size(), kWorldRecordSize);
        } else {
            EXPECT_EQ(bytes, picture);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, OverwriteForeign,
    ::testing::Values(OverwriteCase{"Save",
                                    [](DrivenMainForm& f, FakeDialogs&, const QString& target) {
                                        // The document itself was replaced by a picture since.
                                        State().names.DocumentName = target.toStdString();
                                        // Save goes straight to the document name, so no save
                                        // answer is queued here, unlike in the other cases.
                                        f.Save1->trigger();
                                    }},
                      OverwriteCase{"SaveAs",
                                    [](DrivenMainForm& f, FakeDialogs& d, const QString& target) {
                                        d.saveAnswers = {target};
                                        f.Saveas1->trigger();
                                    }},
                      OverwriteCase{"VelocityReset",
                                    [](DrivenMainForm& f, FakeDialogs& d, const QString& target) {
                                        d.saveAnswers = {target};
                                        f.Null00->click();
                                    }},
                      OverwriteCase{"EditorOk",
                                    [](DrivenMainForm& f, FakeDialogs& d, const QString& target) {
                                        d.saveAnswers = {target};
                                        QTimer::singleShot(0, EditDlg,
                                                           [] { EditDlg->OKBtn->click(); });
                                        f.New1->trigger();
                                    }},
                      OverwriteCase{"EditorSaveAs",
                                    [](DrivenMainForm& f, FakeDialogs& d, const QString& target) {
                                        d.saveAnswers = {target};
                                        QTimer::singleShot(0, EditDlg, [] {
                                            EditDlg->Saveas->click();
                                            // Save As leaves the editor open whether or not the
                                            // write was allowed, so Cancel is needed to end the
                                            // loop.
                                            EditDlg->CancelBtn->click();
                                        });
                                        f.New1->trigger();
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptWorkTest, AWorldSizedFileIsReplacedWithoutAQuestion) {
    StartOnPair();
    const std::string target = Path("other.gwo");
    // The filler is no real world; its length alone spares the question.
    WriteTextFile(target, std::string(kWorldRecordSize, 'w'));
    dialogs.saveAnswers = {QString::fromStdString(target)};
    form->Saveas1->trigger();
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(FileBytes(target), Packed(State().world));
}

// ---- Revert ----

TEST_F(KeptWorkTest, RevertAsksBeforeDiscardingPassesOrEdits) {
    StartOnPair();
    // The bytes of the world as opened, which Revert must restore exactly.
    const std::string original = Packed(State().world);

    // Nothing done: at once.
    form->Revert1->trigger();
    EXPECT_TRUE(dialogs.questions.isEmpty());

    RunPasses(3);
    dialogs.confirmAnswers = {false};
    form->Revert1->trigger();
    EXPECT_EQ(dialogs.questions,
              QStringList{"Discard the 3 passes made since pair.gwo was opened?"});
    // After No the 3 passes are still there; the Yes below takes the count back to 0.
    EXPECT_EQ(State().world.StepCount, 3);

    dialogs.confirmAnswers = {true};
    form->Revert1->trigger();
    EXPECT_EQ(State().world.StepCount, 0);
    EXPECT_EQ(Packed(State().world), original);

    // An edit without passes, then a save: the saved world is the one to keep.
    State().world.X[2] = 3;
    // Cleared because the list still holds the earlier questions. No confirm answer is left in the
    // queue either, which counts as No.
    dialogs.questions.clear();
    form->Revert1->trigger();  // answered No
    // The pass count is 0 here, so the question speaks of changes and not of passes.
    EXPECT_EQ(dialogs.questions,
              QStringList{"Discard the changes made since pair.gwo was opened?"});
    EXPECT_EQ(State().world.X[2], 3);
    // Saving moves the point that Revert goes back to: the next question says "saved" instead of
    // "opened" and no longer mentions the edit of X[2].
    form->Save1->trigger();
    RunPasses(1);
    dialogs.questions.clear();
    form->Revert1->trigger();  // answered No
    EXPECT_EQ(dialogs.questions, QStringList{"Discard the 1 pass made since pair.gwo was saved?"});
    EXPECT_EQ(State().world.StepCount, 1);
}

// ---- What messages refer to ----

TEST_F(KeptWorkTest, FileMessagesNameTheirFileBesideTheText) {
    StartOnPair();
    const std::string missing = Path("missing.gwo");
    dialogs.openAnswers = {QString::fromStdString(missing)};
    form->Open1->trigger();
    EXPECT_EQ(dialogs.errors, QStringList{"File not found."});
    // The message text stays general and the path travels separately as its subject.
    EXPECT_EQ(dialogs.errorSubjects, QStringList{QString::fromStdString(missing)});
}

TEST_F(KeptWorkTest, ARefusedCommentarySaysTheWorldOpenedWithoutIt) {
    StartOnPair();
    // A fifo as the commentary: refused, the world opens without it.
    ::mkfifo(Path("fifo.txt").c_str(), 0600);
    SaveWorld(Path("fifo.gwo"), Pair());
    dialogs.openAnswers = {QString::fromStdString(Path("fifo.gwo"))};
    form->Open1->trigger();
    EXPECT_EQ(dialogs.errors, QStringList{"File access denied."});
    EXPECT_EQ(dialogs.errorSubjects, QStringList{QString::fromStdString(Path("fifo.txt")) +
                                                 "\nThe world was opened without its commentary."});
    // The document name has moved on, so the error concerned the commentary and did not undo the
    // opening.
    EXPECT_EQ(State().names.DocumentName, Path("fifo.gwo"));
}

TEST_F(KeptWorkTest, AFaultNamesThePassAndThePairAtOnePoint) {
    // Pair puts slot 1 at the origin and slot 2 one unit along x, so setting X[2] to 0 is enough
    // to make them meet.
    World w = Pair();
    // PE on two gravons at one point: the logarithm of a zero distance.
    w.X[2] = 0;
    SyncCopies(w, 2);
    StartWith(w, "pair.gwo");
    StartProgram();
    QTest::mouseClick(form->Go, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors, QStringList{"Floating point division by zero."});
    // Passes are counted from 1 in the message, so a fault in the very first one reads "pass 1".
    EXPECT_EQ(dialogs.errorSubjects, QStringList{"pass 1 (slots 1 and 2 at the same position)"});
    EXPECT_TRUE(State().world.Stopped);
}

// ---- A start file that cannot be written ----

TEST_F(KeptWorkTest, OpenAndSaveAsWorkWhenTheStartFileCannotBeWritten) {
    // The program starts while its start file can still be written; the failures begin with the
    // change of XDG_STATE_HOME below.
    StartOnPair();
    const std::string other = Path("other.gwo");
    World w = Pair();
    w.X[2] = 5;
    SaveWorld(other, w);
    // A plain file where a directory is needed, so nothing can be created beneath it.
    WriteTextFile(Path("blocker"), "x");
    ::setenv("XDG_STATE_HOME", Path("blocker").c_str(), 1);
    // Taken after the variable has changed, to get the path that the errors will name.
    const QString startFile = QString::fromStdString(StartFilePath());

    dialogs.openAnswers = {QString::fromStdString(other)};
    form->Open1->trigger();
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid filename."});
    EXPECT_EQ(dialogs.errorSubjects, QStringList{startFile});
    // The error is reported, yet the opening stands: name, world and listing all show other.gwo
    // with its X[2] of 5.
    EXPECT_EQ(State().names.DocumentName, other);
    EXPECT_EQ(State().world.X[2], 5);
    EXPECT_EQ(form->ListingCell(3, 2), "5");

    const std::string copy = Path("copy.gwo");
    dialogs.saveAnswers = {QString::fromStdString(copy)};
    form->Saveas1->trigger();
    EXPECT_EQ(dialogs.errors.size(), 2);
    // The second error belongs to Save As. value(1) gives an empty string if it is absent, so the
    // test fails without reading past the list.
    EXPECT_EQ(dialogs.errorSubjects.value(1), startFile);
    EXPECT_EQ(FileBytes(copy), Packed(State().world));
    EXPECT_EQ(State().names.DocumentName, copy);
}

}  // namespace
}  // namespace korvelan::testing
