// SPDX-License-Identifier: MIT
// The About box: shown modally by the Help menu with its texts; Enter and the
// close box close it, Escape does not; a run waits while it is open.
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

// Builds on the window fixture, whose `form`, `dialogs` and State() the tests read. AboutBox
// outlives each showing, so its widgets and result can still be checked after it has closed.
class AboutTest : public WindowTest {
protected:
    // Chooses Help > About; `whileOpen` runs inside the box's modal loop.
    void ShowAbout(std::function<void()> whileOpen) {
        // Queued before the trigger because the trigger returns only once the box has closed; the
        // timer then fires inside the box's own event loop. `whileOpen` therefore has to close the
        // box, or the test hangs in the trigger call.
        QTimer::singleShot(0, form, [this, whileOpen] {
            // A failed ASSERT leaves only this lambda, so `whileOpen` is then skipped.
            ASSERT_EQ(QApplication::activeModalWidget(), AboutBox);
            whileOpen();
        });
        form->About1->trigger();
    }
};

TEST_F(AboutTest, ShowsItsTextsModally) {
    StartProgram();
    EXPECT_EQ(form->About1->text(), "About");
    // Shows that the callback ran; without it, a skipped callback would take its expectations with
    // it unnoticed.
    bool seen = false;
    ShowAbout([&] {
        seen = true;
        TAboutBox& box = *AboutBox;
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.windowTitle(), "About");
        EXPECT_EQ(box.size(), QSize(343, 222));
        EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "a fixed dialog frame";
        // "MS Sans Serif" 11 pixels: the main window's face, whatever stands in for it.
        EXPECT_EQ(QFontInfo(box.font()).family().toStdString(),
                  QFontInfo(form->font()).family().toStdString());
        EXPECT_EQ(box.font().pixelSize(), 11);
        EXPECT_EQ(box.Panel1->geometry(), QRect(8, 8, 329, 169));
        EXPECT_EQ(box.ProductName->text(), "Korvelan");
        EXPECT_EQ(box.ProductName->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(box.ProductName->font().pixelSize(), 24);
        EXPECT_EQ(box.Version->text(), "Version 1.1");
        for (QLabel* icon : {box.Image1, box.ProgramIcon}) {
            EXPECT_EQ(icon->size(), QSize(33, 33));
            EXPECT_FALSE(icon->pixmap().isNull());
        }
        EXPECT_EQ(box.OKButton->text(), "OK");
        EXPECT_TRUE(box.OKButton->isDefault());
        // Ends the modal loop, so that ShowAbout returns and the checks below see the closed box.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(AboutBox->isVisible());
    EXPECT_EQ(AboutBox->result(), QDialog::Accepted);
}

struct CloseCase {
    const char* name;
    std::function<void(TAboutBox&)> act;
    bool closes;
};

TEST_F(AboutTest, EnterAndTheCloseBoxCloseEscapeDoesNot) {
    // Qt tells the keypad's Key_Enter from the main Key_Return, so each has its own row.
    const CloseCase cases[] = {
        {"Enter", [](TAboutBox& b) { QTest::keyClick(&b, Qt::Key_Enter); }, true},
        {"Return", [](TAboutBox& b) { QTest::keyClick(&b, Qt::Key_Return); }, true},
        {"OK clicked", [](TAboutBox& b) { QTest::mouseClick(b.OKButton, Qt::LeftButton); }, true},
        {"close box", [](TAboutBox& b) { b.close(); }, true},
        {"Escape", [](TAboutBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
    };
    StartProgram();
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool openAfter = false;
        ShowAbout([&] {
            c.act(*AboutBox);
            // Lets events queued by the action run before visibility is read.
            QCoreApplication::processEvents();
            openAfter = AboutBox->isVisible();
            // Escape leaves the box open, so OK ends the loop here; `openAfter` keeps the reading
            // from before that click. For Escape it is true, matching `!c.closes` with `closes`
            // false.
            if (openAfter) AboutBox->OKButton->click();
        });
        EXPECT_EQ(openAfter, !c.closes);
        EXPECT_FALSE(AboutBox->isVisible());
    }
}

TEST_F(AboutTest, LeavesTheStoppedWindowAsItWas) {
    World world;
    PlaceGravon(world, 1, 5, 1.5L, 0.212L, 0.212L, -0.212L);
    world.Dt = 0.01L;
    StartWith(world);
    StartProgram();
    // Both records start zeroed, so a byte that packing leaves unset cannot make them differ.
    WorldRecord before{}, after{};
    PackWorld(State().world, before);
    const QString fName = form->FName->text();
    ShowAbout([] { QTest::keyClick(AboutBox, Qt::Key_Return); });
    PackWorld(State().world, after);
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size()), 0);
    EXPECT_EQ(form->FName->text(), fName);
    EXPECT_EQ(form->Go->text(), "Go");
    EXPECT_TRUE(State().world.Stopped);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(AboutTest, ARunWaitsWhileTheBoxIsOpen) {
    World world;
    PlaceGravon(world, 1, 1, 1.5L, -1, 0, 0);
    PlaceGravon(world, 2, 1, 1.5L, 1, 0, 0);
    world.Dt = 0.01L;
    StartWith(world);
    StartProgram();
    int passes = 0;
    // Stays -1 if the box never opened, which the final comparison with 0 would catch.
    int passesWhileOpen = -1;
    RunPasses(4, [&](int pass) {
        passes = pass;
        if (pass != 2) return;
        // Opens the box from the event loop after this pass callback has returned, not from within
        // it. The captured locals stay alive because RunPasses is still on the stack.
        QTimer::singleShot(0, form, [&] {
            ShowAbout([&] {
                // Taken once the box is up, so passes made between queuing and opening do not
                // count.
                const int openedAt = passes;
                // Many rounds of the box's event loop, each a chance for the
                // run to make a pass if it could.
                int rounds = 0;
                // Requeues itself through a zero timer: the first call is direct and 49 more come
                // from the event loop, making 50. It refers to itself and `rounds` by reference,
                // so both must live until the wait below ends.
                std::function<void()> round = [&] {
                    if (++rounds < 50) QTimer::singleShot(0, AboutBox, round);
                };
                round();
                // Keeps processing events until the rounds are done, or gives up after 10 seconds.
                EXPECT_TRUE(QTest::qWaitFor([&] { return rounds >= 50; }, 10000));
                passesWhileOpen = passes - openedAt;
                QTest::keyClick(AboutBox, Qt::Key_Return);
            });
        });
    });
    EXPECT_EQ(passesWhileOpen, 0);
    EXPECT_EQ(State().world.StepCount, 4) << "the run goes on after the box closes";
}

}  // namespace
}  // namespace korvelan::testing
