// SPDX-License-Identifier: MIT
// The main window's controls and menu: made, named, placed, and kept in place
// when the window is resized.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include "ui/control_table.h"
#include "ui/fonts.h"
#include "ui/mainform.h"
#include "ui/mainform_widgets.h"
#include "ui/numeric_key_filter.h"
#include "view/controls.h"

namespace korvelan {

namespace {

// Sizes of the window at 96 dpi.
constexpr int kClientWidth = 596;
constexpr int kClientHeight = 377;
// The height counts from the client's bottom edge: at the starting size the panel's top is at 377
// - 182 = 195.
constexpr int kPanHeight = 182;
// At the starting width Panel1 begins at 596 - 243 = 353, just where the file name field, 353 wide
// from 0, ends.
constexpr int kPanel1Width = 243;
constexpr int kPageControlHeight = 152;

}  // namespace

void TMainForm::BuildTopControls() {
    Bevel = new QWidget(Client);
    Bevel->setObjectName("Bevel");
    Bevel->setGeometry(0, 0, 4, 4);
    Bevel->hide();

    // The calls below use the members named in this table, so they must follow it. CheckBox1
    // starts 24 pixels left of the client, where a child is clipped, and its caption serves as the
    // headings of the edit fields under it; its spaces line the words up with them. Neighbouring
    // fields overlap by one pixel, as 0 + 33 against 32, so their borders share a line.
    MakeControls(
        Client,
        {
            Place<TCheckBox>(
                Blockade, "Blockade",
                "* Blockade Y, Z in positions - 41 -:- 44  and  Blockade X, Y, Z in positions - "
                "45 -:- 48 *",
                {0, 0, 593, 17}),
            Place<TCheckBox>(CheckBox1, "CheckBox1",
                             "    n1    n2    n3    n4   Long Vector Cm       Speed Cm          ",
                             {-24, 16, 401, 17}),
            Place(EditCalPart1, "EditCalPart1", "1", {0, 32, 33, 21}),
            Place(EditCalPart2, "EditCalPart2", "3", {32, 32, 33, 21}),
            Place(EditCalPart3, "EditCalPart3", "5", {64, 32, 33, 21}),
            Place(EditCalPart4, "EditCalPart4", "7", {96, 32, 33, 21}),
            Place(EditVectorCm, "EditVectorCm", "0", {128, 32, 121, 21}),
            Place(EditSpeedCm, "EditSpeedCm", "0", {248, 32, 129, 21}),
            Place(CalculateCm, "CalculateCm", "Calculation for Center mass", {376, 16, 137, 41}),
            Place<TCheckBox>(StopCm, "StopCm", "StopReset", {512, 16, 81, 17}),
            Place(ResetCm, "ResetCm", "OnlyReset", {512, 32, 81, 25}),
        });
    Blockade->setChecked(true);
    CheckBox1->setFont(PixelFont(font(), 13, true));
    StopCm->setChecked(true);
}

// Pan and Panel1 get no geometry here: LayoutClient gives it from the client's size. The children
// have fixed places within their panels, so they move with them.
void TMainForm::BuildBottomPanel() {
    Pan = new TPanel(Client);
    Pan->setObjectName("Pan");

    PageControl = new QTabWidget(Pan);
    PageControl->setObjectName("PageControl");
    PageControl->setGeometry(2, 0, 349, kPageControlHeight);
    // Both pages are made without a parent; addTab hands them to the tab widget, which then owns
    // them.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl->addTab(TabSheet1, "Listing");
    PageControl->addTab(TabSheet2, "Commentary");
    PageControl->setCurrentIndex(0);

    DaonsTable = new TStringGrid(TabSheet1);
    DaonsTable->setObjectName("DaonsTable");
    // One pixel left of the page and two above it, the grid ends at 341 across and 123 down, as
    // the memo on the other page does.
    DaonsTable->setGeometry(-1, -2, 342, 125);
    DaonsTable->SetDefaultColWidth(52);
    DaonsTable->SetDefaultRowHeight(18);

    // The text goes in through the constructor, before anything can be connected to the memo, so
    // it cannot count as a change by the user.
    Comment = new QPlainTextEdit("No Comment", TabSheet2);
    Comment->setObjectName("Comment");
    Comment->setGeometry(0, 0, 341, 123);

    MakeControls(Pan, {Place(FName, "FName", "File Name", {0, 153, 353, 21})});
    FName->setFont(PixelFont(font(), 11, true));
    {
        QPalette palette = FName->palette();
        palette.setColor(QPalette::Base, QColor(192, 192, 192));
        palette.setColor(QPalette::Text, Qt::blue);
        FName->setPalette(palette);
    }

    // Made after the tabs and the name field, Panel1 is stacked above them and covers their right
    // ends if the window gets narrower than its starting width.
    Panel1 = new TPanel(Pan);
    Panel1->setObjectName("Panel1");

    // The group is made by a call of its own because the radio buttons need it as their parent.
    // Sharing a parent is also what makes them exclude one another.
    MakeControls(Panel1, {Place(RadioGroup1, "RadioGroup1", "Formula", {8, 0, 113, 65})});
    // Placed in the panel's coordinates, less the frame's own offset.
    MakeControls(RadioGroup1,
                 {
                     Place(EGravons, "EGravons", "E-Gravons", {16 - 8, 16, 81, 17}),
                     Place(PEGravons, "PEGravons", "PE-Gravons", {16 - 8, 32, 81, 17}),
                     Place(PESGravons, "PESGravons", "PES-Gravons", {16 - 8, 48, 97, 17}),
                 });
    MakeControls(Panel1,
                 {
                     Place(DtLabel, "DtLabel", "dt =", {8, 76, 0, 0}),
                     Place(EditDT, "EditDT", "0", {32, 72, 81, 21}),
                     Place(Label1, "Label1", "Time:", {128, 8, 0, 0}),
                     Place(LTime, "LTime", "0", {168, 8, 75, 16}),
                     Place<TCheckBox>(ShowList, "ShowList", "Show Listing", {128, 32, 89, 17}),
                     Place<TCheckBox>(Cool, "Cool", "Cool", {128, 64, 49, 17}),
                 });
    // One formula is chosen from the start; choosing another clears this one.
    PEGravons->setChecked(true);
    NumericKeyFilter::Install(EditDT);
    Label1->setFont(PixelFont(font(), 13, true));
    SetTextColour(Label1, QColor(0, 0, 128));
    // The table gives this label no width or height. Its size follows from the text and the font,
    // so it is taken after the font is set.
    Label1->adjustSize();
    LTime->setFont(PixelFont(font(), 13, true));
    {
        // White text on a black box.
        QPalette palette = Cool->palette();
        // The window and button colour pairs are set alike, so the result does not depend on which
        // pair the control is drawn with.
        palette.setColor(QPalette::Button, Qt::black);
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::ButtonText, Qt::white);
        Cool->setPalette(palette);
    }

    Null00 = new QToolButton(Panel1);
    Null00->setObjectName("Null00");
    Null00->setText("0");
    Null00->setGeometry(200, 62, 25, 25);
    Null00->setFont(PixelFont(QFont("Arial"), 16, true));
    Null00->setToolTip("Make null of velocity");
    Null00->setAutoRaise(true);

    TrackBar = new QSlider(Qt::Horizontal, Panel1);
    TrackBar->setObjectName("TrackBar");
    TrackBar->setGeometry(114, 89, 119, 33);
    // The range comes before the value, since a slider clamps its value to the range it has at
    // that moment.
    TrackBar->setRange(0, kTrackBarMax);
    TrackBar->setPageStep(2);
    TrackBar->setValue(kTrackBarStart);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setTickInterval(1);
    TrackBar->setToolTip("Amplitude");

    ShapeLime = new TShape(kLampLime, Panel1);
    ShapeLime->setObjectName("ShapeLime");
    ShapeLime->setGeometry(150, 121, 19, 21);
    ShapeRed = new TShape(kLampMaroon, Panel1);
    ShapeRed->setObjectName("ShapeRed");
    ShapeRed->setGeometry(174, 121, 19, 21);

    MakeControls(Panel1, {Place(Go, "Go", "Go", {131, 148, 86, 29})});
    // There is nothing to run yet. ShowNewDocument and Daons1Click enable the button, and
    // Spiral1Click disables it again for an image.
    Go->setEnabled(false);

    BuildViewButtons(Panel1);
}

// Each table row makes one button and stores it in the member it points to. The buttons stand in
// rows 24 pixels apart, at 107, 131 and 155, with opposite directions facing each other across
// DaoStop or one above the other.
void TMainForm::BuildViewButtons(QWidget* parent) {
    // The symbol font's arrows, as the nearest arrows of the default font.
    struct Place {
        // The address of the form's member, not its value: the member is filled only when the loop
        // reaches its row.
        QToolButton** button;
        const char* name;
        // Must end in a zero and not be null, as its length is not stored. DaoStop's empty string
        // is a valid caption.
        const char16_t* caption;
        int x, y, w, h;
    };
    const Place places[] = {
        {&DaoBack, "DaoBack", u"\u2197", 12, 107, 37, 22},
        {&DaoForvard, "DaoForvard", u"\u2199", 12, 155, 37, 22},
        {&DaoPhi, "DaoPhi", u"\u21E6", 36, 131, 23, 22},
        {&DaoTeta, "DaoTeta", u"\u21E7", 60, 107, 23, 22},
        {&DaoStop, "DaoStop", u"", 60, 131, 23, 22},
        {&DaoTeta1, "DaoTeta1", u"\u21E9", 60, 155, 23, 22},
        {&DaoPsi, "DaoPsi", u"\u21D7", 84, 107, 23, 22},
        {&DaoPhi1, "DaoPhi1", u"\u21E8", 84, 131, 23, 22},
        {&DaoPsi1, "DaoPsi1", u"\u21D9", 84, 155, 23, 22},
    };
    const QFont symbols = PixelFont(font(), 15, false);
    for (const Place& p : places) {
        // The parent owns the button and deletes it; the member only refers to it.
        auto* button = new QToolButton(parent);
        button->setObjectName(p.name);
        button->setText(QString::fromUtf16(p.caption));
        button->setFont(symbols);
        button->setGeometry(p.x, p.y, p.w, p.h);
        *p.button = button;
    }
}

// Must run before PlaceWindow, which adds the menu bar's height to the window's.
void TMainForm::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       QKeySequence shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        // An empty key sequence, the default, leaves the item without a shortcut, as for Save As.
        action->setShortcut(shortcut);
        return action;
    };

    File1 = bar->addMenu("File");
    File1->setObjectName("File1");
    New1 = item(File1, "New1", "New", QKeySequence(Qt::Key_F2));
    Open1 = item(File1, "Open1", "Open", QKeySequence(Qt::Key_F3));
    Save1 = item(File1, "Save1", "Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    Saveas1 = item(File1, "Saveas1", "Save As ...");
    // The separator is an action too, and is named so that it can be found like the others.
    File1->addSeparator()->setObjectName("N1");
    Exit1 = item(File1, "Exit1", "Exit", QKeySequence(Qt::ALT | Qt::Key_X));

    View1 = bar->addMenu("View");
    View1->setObjectName("View1");
    Images = View1->addMenu("Show Images");
    Images->setObjectName("Images");
    Daons1 = item(Images, "Daons1", "Taons", QKeySequence(Qt::Key_F5));
    Spiral1 = item(Images, "Spiral1", "Spiral");
    ShowSpin = item(View1, "ShowSpin", "ShowSpin", QKeySequence(Qt::Key_F6));
    // Checkable, so the menu or F6 flips the mark itself and the action holds the on or off state.
    ShowSpin->setCheckable(true);
    ShowNumbersOfPoints =
        item(View1, "ShowNumbersOfPoints", "Show Numbers of Points", QKeySequence(Qt::Key_F7));
    ShowNumbersOfPoints->setCheckable(true);
    MoveToCenter = item(View1, "MoveToCenter", "Move to center", QKeySequence(Qt::Key_F8));

    // Hidden: its commands are reached by their shortcuts alone, which the
    // window itself carries.
    Manager1 = bar->addMenu("Manager");
    Manager1->setObjectName("Manager1");
    Left1 = item(Manager1, "Left1", "Left", QKeySequence(Qt::CTRL | Qt::Key_Left));
    Right1 = item(Manager1, "Right1", "Right", QKeySequence(Qt::CTRL | Qt::Key_Right));
    Up1 = item(Manager1, "Up1", "Up", QKeySequence(Qt::CTRL | Qt::Key_Up));
    Down1 = item(Manager1, "Down1", "Down", QKeySequence(Qt::CTRL | Qt::Key_Down));
    Manager1->menuAction()->setVisible(false);
    // Qt ignores the shortcut of an action that is reachable only through a hidden menu. An action
    // left out of this list would not answer to its keys.
    addActions({Left1, Right1, Up1, Down1});

    Help0 = bar->addMenu("Help");
    Help0->setObjectName("Help0");
    Help1 = item(Help0, "Help1", "English Help", QKeySequence(Qt::Key_F1));
    RusHelp = item(Help0, "RusHelp", "Russian Help", QKeySequence(Qt::CTRL | Qt::Key_F1));
    PolHelp = item(Help0, "PolHelp", "Poland Help", QKeySequence(Qt::SHIFT | Qt::Key_F1));
    About1 = item(Help0, "About1", "About");
}

void TMainForm::PlaceWindow() {
    // The menu bar takes its height from the window, so it is added to leave the client its full
    // 377 pixels.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    // LayoutClient reads the client's size, so this comes first.
    Client->resize(kClientWidth, kClientHeight);
    LayoutClient();
    // Half the window's size is taken from the screen's centre, so the resize must come before.
    // With 1920 by 1040 available and a window of 596 by 398, the corner goes to 959 - 297 = 662
    // and 519 - 198 = 321.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// Works from the client's current size alone, so it can be repeated after any resize. Pan and
// Panel1 must exist by then.
void TMainForm::LayoutClient() {
    // The bottom panel keeps its height at the bottom; Panel1 keeps its width at
    // the right.
    Pan->setGeometry(0, Client->height() - kPanHeight, Client->width(), kPanHeight);
    // Uses the width Pan was just given, so the order matters. A client of 800 by 600 puts Pan at
    // y = 418 and Panel1 at x = 557; the space gained between the tabs and Panel1 stays empty.
    Panel1->setGeometry(Pan->width() - kPanel1Width, 0, kPanel1Width, kPanHeight);
}

}  // namespace korvelan
