// SPDX-License-Identifier: MIT
// Failures that end a handler reach the error box and the program goes on;
// the dt field's key filter and its conversion on leaving; the window's
// shortcuts from inside the text fields; the file dialogs' filters.
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTextCursor>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/failure.h"
#include "core/number_text.h"
#include "typed_numbers.h"
#include "ui/application.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

class ErrorsTest : public WindowTest {
protected:
    // One gravon moving along x at speed 1, alone, so a pass moves it by dt.
    void StartWithOneMovingGravon(Extended80 dt) {
        World world;
        PlaceGravon(world, 1, 1, 1, 0, 0, 0, 1);
        world.Dt = dt;
        StartWith(world);
        StartProgram();
    }
    // Replaces the dt field's text as typed, the field keeping the focus.
    void TypeDt(const char* text) {
        form->EditDT->setFocus();
        form->EditDT->selectAll();
        QTest::keyClicks(form->EditDT, text);
    }
};

// An object whose event handler fails with the given text.
class FailingObject : public QObject {
public:
    explicit FailingObject(const char* text) : text_(text) {}
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw Failure(text_);
        return QObject::event(event);
    }

private:
    const char* text_;
};

TEST_F(ErrorsTest, ApplicationShowsAHandlersFailureWithAFullStop) {
    for (const char* text : {"File not found", "Already a sentence."}) {
        FailingObject object(text);
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&object, &event);
    }
    EXPECT_EQ(dialogs.errors, (QStringList{"File not found.", "Already a sentence."}));
}

struct TypingCase {
    const char* name;
    const char* typed;
    const char* text;
    friend void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }
};

class DtFieldTyping : public WindowTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(DtFieldTyping, KeepsOnlyTheNumericCharacters) {
    StartProgram();
    form->EditDT->clear();
    QTest::keyClicks(form->EditDT, GetParam().typed);
    EXPECT_EQ(form->EditDT->text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Characters, DtFieldTyping,
                         ::testing::Values(TypingCase{"Digits", "0123456789", "0123456789"},
                                           TypingCase{"Separators", "1,5-.2", "1,5-.2"},
                                           TypingCase{"Letters", "1e-3x", "1-3"},
                                           TypingCase{"Blanks", " 2 5 ", "25"},
                                           TypingCase{"Signs", "+1*2/3", "123"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorsTest, DtFieldBackspaceWorksAndClipboardKeysDoNothing) {
    StartProgram();
    form->EditDT->clear();
    QTest::keyClicks(form->EditDT, "125");
    QTest::keyClick(form->EditDT, Qt::Key_Backspace);
    EXPECT_EQ(form->EditDT->text(), "12");
    QGuiApplication::clipboard()->setText("99");
    QTest::keyClick(form->EditDT, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(form->EditDT, Qt::Key_Z, Qt::ControlModifier);
    form->EditDT->selectAll();
    QTest::keyClick(form->EditDT, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(form->EditDT->text(), "12");
}

TEST_F(ErrorsTest, LeavingTheDtFieldTakesItsNumber) {
    StartProgram();
    form->EditDT->setFocus();
    form->EditDT->clear();
    QTest::keyClicks(form->EditDT, LocaleNumber("0.125"));
    QTest::mouseClick(form->EditVectorCm, Qt::LeftButton);
    EXPECT_EQ(State().world.Dt, 0.125L);
    EXPECT_TRUE(dialogs.errors.isEmpty());

    form->EditDT->setFocus();
    form->EditDT->clear();
    QTest::keyClicks(form->EditDT, "1-2");
    QTest::mouseClick(form->EditVectorCm, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors, QStringList{"'1-2' is not a valid floating point value."});
    EXPECT_EQ(State().world.Dt, 0.125L);
    // After the message the field shows the dt in use again.
    EXPECT_EQ(form->EditDT->text(), LocaleNumber("0.125"));
}

// Go runs with the dt the field shows: a typed text is taken first, however
// Go is pressed.
TEST_F(ErrorsTest, GoTakesATypedDtFirst) {
    StartWithOneMovingGravon(0.5L);
    struct Press {
        const char* dt;
        std::function<void()> press;
    };
    const Press presses[] = {
        {"2", [&] { QTest::keyClick(form->EditDT, Qt::Key_Return); }},
        {"4", [&] { QTest::mouseClick(form->Go, Qt::LeftButton); }},
    };
    Extended80 x = 0;
    for (const Press& p : presses) {
        TypeDt(p.dt);
        int passes = 0;
        form->onPassDone = [&] {
            if (++passes == 1) ClickLater(form->Go);
        };
        p.press();
        form->onPassDone = nullptr;
        EXPECT_EQ(passes, 1);
        const Extended80 dt = ParseFloat(p.dt);
        EXPECT_EQ(State().world.Dt, dt);
        x += dt;  // one pass at velocity 1
        EXPECT_EQ(State().world.X[1], x);
    }
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

// Whatever takes the focus from the field to Go, the typed dt is taken: Tab,
// a press on Go that is released off it (no click, no run), and Stop.
TEST_F(ErrorsTest, EveryWayFromTheDtFieldToGoTakesItsNumber) {
    StartWithOneMovingGravon(0.5L);
    TypeDt("2");
    form->Go->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(State().world.Dt, 2.0L);

    TypeDt("3");
    QTest::mousePress(form->Go, Qt::LeftButton);
    QTest::mouseMove(form->Go, QPoint(-20, -20));
    QTest::mouseRelease(form->Go, Qt::LeftButton, {}, QPoint(-20, -20));
    QCoreApplication::processEvents();
    EXPECT_EQ(State().world.Dt, 3.0L);
    EXPECT_TRUE(State().world.Stopped);

    int passes = 0;
    form->onPassDone = [&] {
        if (++passes == 1) {
            TypeDt("4");
            ClickLater(form->Go);  // Stop
        }
    };
    QTest::mouseClick(form->Go, Qt::LeftButton);
    form->onPassDone = nullptr;
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_EQ(State().world.Dt, 4.0L);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

TEST_F(ErrorsTest, GoWithABadDtShowsTheMessageAndDoesNotRun) {
    StartWithOneMovingGravon(0.5L);
    const std::function<void()> presses[] = {
        [&] { QTest::keyClick(form->EditDT, Qt::Key_Return); },
        [&] { QTest::mouseClick(form->Go, Qt::LeftButton); },
    };
    int passes = 0;
    form->onPassDone = [&] { ++passes; };
    for (const auto& press : presses) {
        TypeDt("1-2");
        dialogs.errors.clear();
        press();
        EXPECT_EQ(dialogs.errors, QStringList{"'1-2' is not a valid floating point value."});
        EXPECT_EQ(passes, 0);
        EXPECT_TRUE(State().world.Stopped);
        EXPECT_EQ(form->Go->text(), "Go");
        EXPECT_EQ(State().world.Dt, 0.5L);
        EXPECT_EQ(form->EditDT->text(), LocaleNumber("0.5"));
    }
}

// An untouched field keeps the dt exactly, though its text has fewer digits
// than the value: neither leaving it nor Go takes that text back.
TEST_F(ErrorsTest, AnUntouchedDtFieldKeepsTheDtInUse) {
    StartWithOneMovingGravon(1.0L / 3);
    form->EditDT->setFocus();
    QTest::keyClick(form->EditDT, Qt::Key_End);
    QTest::mouseClick(form->EditVectorCm, Qt::LeftButton);
    EXPECT_EQ(State().world.Dt, 1.0L / 3);
    form->EditDT->setFocus();
    RunPasses(1);
    EXPECT_EQ(State().world.Dt, 1.0L / 3);
}

TEST_F(ErrorsTest, EnterInTheCommentaryBreaksTheLineAndLeavesGoAlone) {
    World world;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0);
    StartWith(world);
    StartProgram();
    int passes = 0;
    form->onPassDone = [&] {
        if (++passes == 1) ClickLater(form->Go);
    };
    form->PageControl->setCurrentIndex(1);
    form->Comment->setFocus();
    form->Comment->moveCursor(QTextCursor::End);
    QTest::keyClick(form->Comment, Qt::Key_Return);
    QTest::keyClicks(form->Comment, "x");
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(form->Comment->toPlainText(), "No Comment\nx");
}

// The window's shortcuts come before the keys of the focused text field:
// Ctrl+Left and Ctrl+Right pan the view instead of moving the cursor a word.
TEST_F(ErrorsTest, MenuShortcutsWorkFromTheTextFields) {
    World world;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0);
    StartWith(world);
    StartProgram();
    const std::pair<Qt::Key, QAction*> keys[] = {{Qt::Key_Left, form->Left1},
                                                 {Qt::Key_Right, form->Right1},
                                                 {Qt::Key_Up, form->Up1},
                                                 {Qt::Key_Down, form->Down1}};
    for (QWidget* field : std::initializer_list<QWidget*>{form->EditDT, form->EditVectorCm,
                                                          form->FName, form->Comment}) {
        form->PageControl->setCurrentIndex(field == form->Comment ? 1 : 0);
        field->setFocus();
        for (const auto& [key, action] : keys) {
            QSignalSpy triggered(action, &QAction::triggered);
            QTest::keyClick(field, key, Qt::ControlModifier);
            EXPECT_EQ(triggered.count(), 1)
                << field->objectName().toStdString() << " " << action->text().toStdString();
        }
    }
    // Typing in the fields goes on as before.
    form->PageControl->setCurrentIndex(0);
    form->EditDT->setFocus();
    form->EditDT->clear();
    QTest::keyClicks(form->EditDT, "12");
    QTest::keyClick(form->EditDT, Qt::Key_Left);
    QTest::keyClicks(form->EditDT, "5");
    EXPECT_EQ(form->EditDT->text(), "152");
}

// The real save dialog: choosing an existing file asks before replacing it,
// and No keeps the dialog open with the file untouched.
TEST_F(ErrorsTest, SaveDialogsAskBeforeReplacingAFile) {
    StartProgram();
    const std::string existing = Path("old.gwo");
    WriteTextFile(existing, "old");
    SetDialogs(nullptr);
    QString question;
    bool openAfterNo = false;
    QTimer::singleShot(0, form, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTimer::singleShot(0, dialog, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::No)->click();
            }
        });
        dialog->selectFile(QString::fromStdString(existing));
        static_cast<QDialog*>(dialog)->accept();  // the Save button
        openAfterNo = dialog->isVisible();
        dialog->reject();
    });
    const QString chosen =
        CurrentDialogs().saveFileName(form, TMainForm::kSaveFilter, TMainForm::kDefaultExt);
    SetDialogs(&dialogs);
    EXPECT_TRUE(question.contains("already exists")) << question.toStdString();
    EXPECT_TRUE(openAfterNo);
    EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
    EXPECT_EQ(FileBytes(existing), "old");
}

TEST(FileFilters, BecomeQtFilters) {
    EXPECT_EQ(QtFileFilters("Taons files (*.gwo)|*.gwo"), QStringList{"Taons files (*.gwo)"});
    EXPECT_EQ(QtFileFilters("Taons files (*gwo)|*.gwo"), QStringList{"Taons files (*.gwo)"});
    EXPECT_EQ(QtFileFilters("Texts|*.txt;*.asc|All|*"),
              (QStringList{"Texts (*.txt *.asc)", "All (*)"}));
}

}  // namespace
}  // namespace korvelan::testing
