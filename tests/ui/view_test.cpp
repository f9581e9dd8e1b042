// SPDX-License-Identifier: MIT
// The view on the window: what the drawing leaves on the image, the zoom
// buttons, mouse drags, the menu's view commands and hidden pan commands, the
// repaint that the windowing system asks for, and resizing.
#include <QHeaderView>
#include <QMenuBar>
#include <QResizeEvent>
#include <cmath>

#include "ui/mainform_widgets.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

class ViewTest : public WindowTest {
protected:
    void StartWithGravonAt(Extended80 x) {
        World world;
        PlaceGravon(world, 1, 1, 1, x, 0, 0);
        StartWith(world);
        StartProgram();
    }
    QRgb Pixel(int x, int y) { return form->viewImage().pixel(x, y); }
};

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kLime = 0xFF00FF00;
constexpr QRgb kBlack = 0xFF000000;

TEST_F(ViewTest, WorldDrawingPutsTheGravonAndTheCmMarkOnTheImage) {
    StartWithGravonAt(1);
    const ViewArea area = form->CurrentViewArea();
    EXPECT_EQ(form->viewImage().size(), QSize(area.width, area.panelTop));
    const int cx = State().view.CentreX;
    const int cy = State().view.CentreY;
    // Halves round to even.
    EXPECT_EQ(cx, std::lrint(area.width / 2.0));
    EXPECT_EQ(cy, std::lrint(area.panelTop / 2.0));
    // One world unit is 60 pixels under the identity view at scale 120.
    for (QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
        EXPECT_EQ(Pixel(cx + 60 + p.x(), cy + p.y()), kLime);
        // StopReset is checked: the Cm mark sits in the corner.
        EXPECT_EQ(Pixel(p.x(), p.y()), kWhite);
    }
    EXPECT_EQ(Pixel(cx + 59, cy), kBlack);
    EXPECT_EQ(Pixel(cx + 62, cy), kBlack);
    // "Cm" opaque on black from (2, 2): white glyph pixels, none above or left of it.
    int white = 0;
    for (int y = 2; y < 20; ++y) {
        for (int x = 2; x < 30; ++x) white += Pixel(x, y) == kWhite;
    }
    EXPECT_GT(white, 5);
    for (int x = 2; x < 30; ++x) EXPECT_EQ(Pixel(x, 0), kBlack) << x;
    for (int y = 2; y < 20; ++y) EXPECT_EQ(Pixel(0, y), kBlack) << y;
}

// Shrinking the window below its right-hand panel leaves the left-hand
// controls empty; Qt warns of any negative size asked for.
TEST_F(ViewTest, ATinyWindowAsksForNoNegativeSizes) {
    StartWithGravonAt(1);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) warnings << text;
        });
    for (const QSize size : {QSize(120, 90), QSize(1, 1)}) {
        form->resize(size);
        QCoreApplication::processEvents();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('|').toStdString();
}

// The zoom buttons and the mouse reach the view's controls, whose cases
// tests/view/controls_test.cpp tables: one case per control here.
TEST_F(ViewTest, ZoomButtonsReachTheZoom) {
    StartProgram();  // the spiral
    QTest::mouseClick(form->DaoBack, Qt::LeftButton);
    EXPECT_EQ(State().view.Scale, 111);
    QTest::mouseClick(form->DaoForvard, Qt::LeftButton);
    EXPECT_EQ(State().view.Scale, 120);
}

TEST_F(ViewTest, MouseButtonsDragTheirOwnGroupAtTheRelease) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        Extended80 phi, theta, psi, scale;
    };
    // A drag 100 pixels right and 5 up: the left and middle buttons turn phi
    // and theta, the right one turns psi and zooms.
    const Case cases[] = {
        {"left", Qt::LeftButton, -(100 * 0.01L), -5 * 0.01L, 0, 120},
        {"middle", Qt::MiddleButton, -(100 * 0.01L), -5 * 0.01L, 0, 120},
        {"right", Qt::RightButton, 0, 0, -(100 * 0.01L), 120 + 5 * 3},
    };
    StartWithGravonAt(1);
    ViewState& view = State().view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.ViewPhi = view.ViewTheta = view.ViewPsi = 0;
        view.Scale = 120;
        QTest::mousePress(form->Client, c.button, {}, QPoint(200, 80));
        EXPECT_EQ(view.ViewPhi + view.ViewPsi, 0);  // nothing happens before the release
        QTest::mouseRelease(form->Client, c.button, {}, QPoint(300, 75));
        EXPECT_EQ(view.ViewPhi, c.phi);
        EXPECT_EQ(view.ViewTheta, c.theta);
        EXPECT_EQ(view.ViewPsi, c.psi);
        EXPECT_EQ(view.Scale, c.scale);
        EXPECT_EQ(view.TurnPhi + view.TurnPsi + view.TurnTheta, 0);
        // The gravon left its unturned place.
        EXPECT_NE(Pixel(view.CentreX + 60, view.CentreY), kLime);
    }
}

TEST_F(ViewTest, TurnButtonsSitInTheirCrossAndTurnTheirOwnAngle) {
    StartWithGravonAt(1);
    struct Case {
        QToolButton* button;
        QRect place;
        const char16_t* arrow;  // the symbol font's arrow, as the default font has it
        Extended80 ViewState::*angle;
        Extended80 step;
    };
    const Case cases[] = {
        {form->DaoTeta, {60, 107, 23, 22}, u"\u21E7", &ViewState::ViewTheta, -0.01L},
        {form->DaoTeta1, {60, 155, 23, 22}, u"\u21E9", &ViewState::ViewTheta, 0.01L},
        {form->DaoPsi, {84, 107, 23, 22}, u"\u21D7", &ViewState::ViewPsi, -0.01L},
        {form->DaoPsi1, {84, 155, 23, 22}, u"\u21D9", &ViewState::ViewPsi, 0.01L},
        {form->DaoPhi, {36, 131, 23, 22}, u"\u21E6", &ViewState::ViewPhi, 0.01L},
        {form->DaoPhi1, {84, 131, 23, 22}, u"\u21E8", &ViewState::ViewPhi, -0.01L},
    };
    ViewState& view = State().view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_EQ(c.button->parentWidget(), form->Panel1);
        EXPECT_EQ(c.button->geometry(), c.place);
        EXPECT_EQ(c.button->text(), QString::fromUtf16(c.arrow));
        view.ViewTheta = view.ViewPsi = view.ViewPhi = 0;
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(view.*c.angle, c.step);
        EXPECT_EQ(view.ViewTheta + view.ViewPsi + view.ViewPhi, c.step);
        EXPECT_EQ(view.TurnTheta + view.TurnPsi + view.TurnPhi, 0);
    }
    EXPECT_EQ(form->DaoStop->geometry(), QRect(60, 131, 23, 22));
    EXPECT_TRUE(form->DaoStop->text().isEmpty());
    view.TurnTheta = view.TurnPsi = view.TurnPhi = 0.5L;  // a spin left over
    QTest::mouseClick(form->DaoStop, Qt::LeftButton);
    EXPECT_EQ(view.TurnTheta, 0);
    EXPECT_EQ(view.TurnPsi, 0);
    EXPECT_EQ(view.TurnPhi, 0);
}

TEST_F(ViewTest, TrackBarStartsAtFiveWithTheStartStepsAndSetsThemWhenMoved) {
    StartProgram();
    EXPECT_EQ(form->TrackBar->toolTip(), "Amplitude");
    EXPECT_EQ(form->TrackBar->minimum(), 0);
    EXPECT_EQ(form->TrackBar->maximum(), 10);
    EXPECT_EQ(form->TrackBar->value(), 5);
    // Position 5 would mean a zoom step of 7; it has not been reported yet.
    EXPECT_EQ(State().view.TurnStep, 0.01L);
    EXPECT_EQ(State().view.ZoomStep, 3);
    form->TrackBar->setValue(9);
    EXPECT_EQ(State().view.TurnStep, 1);
    EXPECT_EQ(State().view.ZoomStep, 30);
    QTest::mouseClick(form->DaoForvard, Qt::LeftButton);
    EXPECT_EQ(State().view.Scale, 120 + 90);
}

TEST_F(ViewTest, HiddenManagerCommandsPanByTheirShortcuts) {
    StartProgram();
    EXPECT_FALSE(form->Manager1->menuAction()->isVisible());
    QTest::keyClick(form, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(State().view.OffsetX, -5);
    QTest::keyClick(form, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(State().view.OffsetX, 5);
    QTest::keyClick(form, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(State().view.OffsetY, -5);
    QTest::keyClick(form, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(State().view.OffsetY, 5);
}

TEST_F(ViewTest, ViewMenuKeysToggleSpinAndNumbersAndRecentre) {
    StartWithGravonAt(1);
    QTest::keyClick(form, Qt::Key_F6);
    EXPECT_TRUE(State().view.SpinOn);
    EXPECT_TRUE(form->ShowSpin->isChecked());
    QTest::keyClick(form, Qt::Key_F7);
    EXPECT_TRUE(State().view.NumbersOn);
    EXPECT_TRUE(form->ShowNumbersOfPoints->isChecked());
    // The slot number "1" appears 2 pixels right of and below the square.
    const int cx = State().view.CentreX + 60;
    const int cy = State().view.CentreY;
    int lime = 0;
    for (int y = cy + 2; y < cy + 16; ++y) {
        for (int x = cx + 2; x < cx + 12; ++x) lime += Pixel(x, y) == kLime;
    }
    EXPECT_GT(lime, 3);
    QTest::keyClick(form, Qt::Key_F6);
    EXPECT_FALSE(State().view.SpinOn);
    EXPECT_FALSE(form->ShowSpin->isChecked());

    QTest::mouseClick(form->DaoForvard, Qt::LeftButton);
    QTest::keyClick(form, Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(form, Qt::Key_F8);
    EXPECT_EQ(State().view.Scale, 120);
    EXPECT_EQ(State().view.OffsetX, 0);
}

TEST_F(ViewTest, MenuShortcutsAreTheDocumentedOnes) {
    StartProgram();
    const std::pair<QAction*, QKeySequence> expected[] = {
        {form->New1, QKeySequence("F2")},
        {form->Open1, QKeySequence("F3")},
        {form->Save1, QKeySequence("Ctrl+S")},
        {form->Exit1, QKeySequence("Alt+X")},
        {form->Daons1, QKeySequence("F5")},
        {form->ShowSpin, QKeySequence("F6")},
        {form->ShowNumbersOfPoints, QKeySequence("F7")},
        {form->MoveToCenter, QKeySequence("F8")},
        {form->Help1, QKeySequence("F1")},
        {form->RusHelp, QKeySequence("Ctrl+F1")},
        {form->PolHelp, QKeySequence("Shift+F1")},
    };
    for (const auto& [action, keys] : expected) {
        EXPECT_EQ(action->shortcut(), keys) << action->text().toStdString();
    }
    QStringList menus;
    for (QAction* menu : form->menuBar()->actions()) {
        if (menu->isVisible()) menus << menu->text();
    }
    // The Run menu is the laboratory's, between View and Help.
    EXPECT_EQ(menus, (QStringList{"File", "View", "Run", "Help"}));
}

TEST_F(ViewTest, OwnDrawingIsShownWithoutTheRepaintHandler) {
    StartWithGravonAt(1);
    ProgramState& state = State();
    state.names.DocumentName = "kept";
    state.world.X[1] = 2;  // not yet listed
    state.world.ShownX[1] = 2;
    form->DrawWorld();
    // Until the screen shows the new place: the window's own drawing reached it.
    const QPoint moved(state.view.CentreX + 120, state.view.CentreY);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->Client->grab().toImage().pixel(moved) == kLime; }, 10000));
    EXPECT_EQ(state.names.DocumentName, "kept");
    EXPECT_EQ(form->ListingCell(3, 1), "1");
    EXPECT_EQ(Pixel(moved.x(), moved.y()), kLime);

    // A repaint asked for by the windowing system runs the repaint handler.
    form->hide();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return state.names.DocumentName == state.names.StartName; }, 10000));
    EXPECT_EQ(form->ListingCell(3, 1), "2");
}

TEST_F(ViewTest, ResizingKeepsThePanelsAndWidensTheLeftSide) {
    StartWithGravonAt(1);
    State().names.DocumentName = "kept";
    const QSize wanted(form->width() + 100, form->height() + 40);
    form->resize(wanted);
    // Until the repaint the resize brings has run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return form->size() == wanted && State().names.DocumentName == State().names.StartName;
        },
        10000));
    const int left = form->Panel1->x();
    EXPECT_EQ(form->Panel1->width(), 243);
    EXPECT_EQ(left + 243, form->Client->width());
    EXPECT_EQ(form->Pan->height(), 182);
    EXPECT_EQ(form->Pan->y() + 182, form->Client->height());
    EXPECT_EQ(form->FName->width(), left - 2);
    EXPECT_EQ(form->PageControl->width(), left - 5);
    EXPECT_EQ(form->DaonsTable->width(), left - 7);
    EXPECT_EQ(form->Comment->width(), left - 2);
    EXPECT_EQ(form->Comment->height(), form->PageControl->height() - 29);
    EXPECT_EQ(form->DaonsTable->horizontalHeader()->defaultSectionSize(), (left - 35) / 6);
    // The view follows: new size, new centre, and the repaint handler ran.
    const ViewArea area = form->CurrentViewArea();
    EXPECT_EQ(form->viewImage().size(), QSize(area.width, area.panelTop));
    EXPECT_EQ(State().view.CentreY, std::lrint(area.panelTop / 2.0));
    EXPECT_EQ(Pixel(State().view.CentreX + 60, State().view.CentreY), kLime);
    EXPECT_EQ(State().names.DocumentName, State().names.StartName);
}

TEST_F(ViewTest, TimerRunsFromStartEvery300Milliseconds) {
    StartProgram();
    EXPECT_TRUE(form->Timer->isActive());
    EXPECT_EQ(form->Timer->interval(), 300);
}

}  // namespace
}  // namespace korvelan::testing
