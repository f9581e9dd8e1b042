// SPDX-License-Identifier: MIT
// View > Fit World, Follow and Large Gravons on the window: their menu items,
// keys and start states, and what each leaves on the view image.
#include <QMenu>
#include <cmath>

#include "typed_numbers.h"
#include "ui_fixture.h"
#include "view/fit_view.h"

namespace korvelan::testing {
namespace {

constexpr QRgb kLime = 0xFF00FF00;

class ViewAidsTest : public WindowTest {
protected:
    // Six gravons on a ring of radius 2.8 in the plane of the screen: wider
    // than the view at the start size.
    void StartWithRing() {
        World world;
        const Extended80 pi = std::acos(-1.0L);
        for (int k = 1; k <= 6; ++k) {
            const Extended80 t = 2 * pi * (k - 1) / 6;
            PlaceGravon(world, k, 1, 1.5L, 2.8L * std::cos(t), 0, 2.8L * std::sin(t));
        }
        world.Dt = 0.01L;
        StartWith(world);
        StartProgram();
    }
    // The box around the pixels of one colour; empty when there are none.
    QRect Box(QRgb colour) const {
        const QImage& image = form->viewImage();
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }
    int Count(QRgb colour) const {
        const QImage& image = form->viewImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        }
        return n;
    }
};

TEST_F(ViewAidsTest, MenuItemsKeysAndStartStates) {
    StartProgram();
    const QList<QAction*> view = form->View1->actions();
    for (QAction* item : {form->FitWorld1, form->Follow1, form->LargeGravons1}) {
        EXPECT_TRUE(view.contains(item)) << item->text().toStdString();
    }
    EXPECT_EQ(form->FitWorld1->text(), "Fit World");
    EXPECT_EQ(form->FitWorld1->shortcut(), QKeySequence(Qt::Key_Home));
    EXPECT_EQ(form->Follow1->text(), "Follow");
    EXPECT_EQ(form->Follow1->shortcut(), QKeySequence("Ctrl+Shift+F"));
    EXPECT_EQ(form->LargeGravons1->text(), "Large Gravons");
    EXPECT_FALSE(form->FitWorld1->isCheckable());
    for (QAction* check : {form->Follow1, form->LargeGravons1}) {
        EXPECT_TRUE(check->isCheckable());
        EXPECT_FALSE(check->isChecked());
    }
}

TEST_F(ViewAidsTest, HomeFitsTheRingIntoTheViewAndKeepsTheAngles) {
    StartWithRing();
    const ViewArea area = form->CurrentViewArea();
    // At the start view the ring runs off the top and the bottom.
    EXPECT_LT(Count(kLime), 6 * 4);
    State().view.ViewPhi = 0.25L;
    QTest::keyClick(form, Qt::Key_Home);
    EXPECT_EQ(State().view.ViewPhi, 0.25L);
    EXPECT_EQ(State().view.ViewTheta, 0);
    EXPECT_EQ(Count(kLime), 6 * 4);
    const QRect box = Box(kLime);
    // Below the controls over the view's top edge, where it can be seen.
    EXPECT_GT(area.coveredTop, 0);
    EXPECT_GE(box.top(), area.coveredTop + kFitMargin - 1);
    EXPECT_LE(box.bottom(), area.panelTop - kFitMargin + 2);
    EXPECT_GE(box.left(), kFitMargin - 1);
    EXPECT_LE(box.right(), area.width - kFitMargin + 2);
    // The ring fills the height it was given.
    EXPECT_GT(box.height(), area.panelTop - area.coveredTop - 2 * kFitMargin - 4);
}

TEST_F(ViewAidsTest, HomeInImageModeFitsThePicture) {
    StartProgram();  // the spiral
    ASSERT_TRUE(State().world.ImageMode);
    State().view.Scale = 20;
    State().view.OffsetX = 300;
    form->RedrawView();
    QTest::keyClick(form, Qt::Key_Home);
    const ViewArea area = form->CurrentViewArea();
    const QRect box = Box(0xFFFF0000) | Box(0xFFFFFFFF);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.top(), area.coveredTop + kFitMargin - 1);
    EXPECT_LE(box.bottom(), area.panelTop - kFitMargin + 1);
    EXPECT_GE(box.left(), kFitMargin - 1);
    EXPECT_LE(box.right(), area.width - kFitMargin + 1);
    EXPECT_GT(State().view.Scale, 20);
}

TEST_F(ViewAidsTest, HomeMovesTheCursorOfATextBeingTypedAndFitsOtherwise) {
    StartWithRing();
    // A field just filled by the program: Home is the window's.
    form->EditDT->setFocus();
    const Extended80 start = State().view.Scale;
    QTest::keyClick(form->EditDT, Qt::Key_Home);
    const Extended80 fitted = State().view.Scale;
    EXPECT_NE(fitted, start);
    // While the user types there, Home moves the cursor.
    QTest::keyClick(form->EditDT, Qt::Key_End);
    QTest::keyClicks(form->EditDT, "5");
    ASSERT_TRUE(form->EditDT->isModified());
    QTest::keyClick(form->EditDT, Qt::Key_Home);
    EXPECT_EQ(form->EditDT->cursorPosition(), 0);
    State().view.Scale = start;
    QTest::keyClick(form->EditDT, Qt::Key_Home);
    EXPECT_EQ(State().view.Scale, start);
    // So it does in the commentary.
    form->PageControl->setCurrentIndex(1);
    form->Comment->setFocus();
    QTest::keyClick(form->Comment, Qt::Key_Home);
    EXPECT_EQ(State().view.Scale, start);
}

// The window's own shortcuts come before a field's keys: a new command's
// shortcut works with no list to update.
TEST_F(ViewAidsTest, NewShortcutsWorkWhileATextFieldHasFocus) {
    StartWithRing();
    form->EditDT->setFocus();
    QTest::keyClick(form->EditDT, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(form->Follow1->isChecked());
    EXPECT_EQ(form->EditDT->text(), LocaleNumber("0.01"));
    // A shortcut given to a command later is taken too.
    form->LargeGravons1->setShortcut(QKeySequence("Ctrl+Shift+L"));
    QTest::keyClick(form->EditDT, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(form->LargeGravons1->isChecked());
}

TEST_F(ViewAidsTest, FollowKeepsTheMeanOfTheGravonsInTheMiddleDuringARun) {
    // Two gravons far apart drifting to the right together.
    World world;
    PlaceGravon(world, 1, 1, 1.5L, 0, 0, 0, 30);
    PlaceGravon(world, 2, 1, 1.5L, 6, 0, 1, 30);
    world.Dt = 0.01L;
    StartWith(world);
    StartProgram();
    QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(form->Follow1->isChecked());
    // Checking it moves nothing while stopped.
    EXPECT_EQ(State().view.OffsetX, 0);
    EXPECT_EQ(State().view.OffsetY, 0);

    RunPasses(20);
    const World& now = State().world;
    const ViewState& view = State().view;
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    ASSERT_GT(now.ShownX[1], 5);  // moved on by many view widths' worth of pixels
    const Extended80 meanX = (now.ShownX[1] + now.ShownX[2]) / 2;
    const Extended80 meanZ = (now.ShownZ[1] + now.ShownZ[2]) / 2;
    EXPECT_NEAR(static_cast<double>(view.OffsetX + meanX * view.Scale / 2), 0, 1e-9);
    EXPECT_NEAR(static_cast<double>(view.OffsetY + meanZ * view.Scale / 2), 0, 1e-9);
    EXPECT_EQ(view.Scale, 120);
    // Both are on the image, either side of the centre.
    EXPECT_EQ(Count(kLime), 2 * 4);

    // Unchecked, the view stays where the last pass left it.
    QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    const Extended80 offsetX = view.OffsetX;
    RunPasses(3);
    EXPECT_EQ(view.OffsetX, offsetX);
}

TEST_F(ViewAidsTest, LargeGravonsDrawsSixBySixSquaresOnTheViewOnly) {
    World world;
    PlaceGravon(world, 1, 1, 1.5L, 1, 0, 0);
    StartWith(world);
    StartProgram();
    const int x = State().view.CentreX + 60, y = State().view.CentreY;
    EXPECT_EQ(Count(kLime), 4);
    form->LargeGravons1->trigger();
    EXPECT_TRUE(form->LargeGravons1->isChecked());
    EXPECT_EQ(Count(kLime), 36);
    EXPECT_EQ(Box(kLime), QRect(x - 2, y - 2, 6, 6));
    EXPECT_EQ(State().world.X[1], 1);
    form->LargeGravons1->trigger();
    EXPECT_EQ(Count(kLime), 4);
}

}  // namespace
}  // namespace korvelan::testing
