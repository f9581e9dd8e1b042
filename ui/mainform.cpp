// SPDX-License-Identifier: MIT
// The main window: its controls, menu, connections, painting and closing.
#include "ui/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "ui/application.h"
#include "ui/control_table.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/image_canvas.h"
#include "ui/mainform_lab.h"
#include "ui/mainform_widgets.h"
#include "ui/numeric_key_filter.h"
#include "ui/program_state.h"
#include "view/controls.h"

namespace korvelan {

namespace {

// Sizes of the window at 96 dpi.
constexpr int kClientWidth = 596;
constexpr int kClientHeight = 377;
constexpr int kPanHeight = 182;
constexpr int kPanel1Width = 243;
constexpr int kPageControlHeight = 152;
// A display frame: passes faster than this share one trip to the screen.
constexpr int kFrameMs = 16;

const QColor kLimeColour(0, 255, 0);
const QColor kGreenColour(0, 128, 0);
const QColor kRedColour(255, 0, 0);
const QColor kMaroonColour(128, 0, 0);

// Home and End move the cursor of a text being typed (the memo, a field
// changed since it was filled); elsewhere they are the window's commands.
bool KeepsCursorKey(const QObject* field, const QKeyEvent& key, const QObject* memo) {
    if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier) return false;
    if (key.key() != Qt::Key_Home && key.key() != Qt::Key_End) return false;
    if (field == memo) return true;
    const auto* line = qobject_cast<const QLineEdit*>(field);
    return line && line->isModified();
}

void SetTextColour(QWidget* widget, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), lab_(std::make_unique<Lab>()) {
    setObjectName("MainForm");
    setWindowTitle("Korvelan");
    setWindowIcon(KorvelanIcon());
    setFont(SansFont(11));

    Client = new TClientArea(this);
    setCentralWidget(Client);
    canvas_ = std::make_unique<ImageCanvas>(image_, font());

    BuildTopControls();
    BuildBottomPanel();
    BuildMenu();
    BuildViewAids();
    BuildLab();

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(300);
    presentTimer_ = new QTimer(this);
    presentTimer_->setSingleShot(true);
    connect(presentTimer_, &QTimer::timeout, this, &TMainForm::Present);

    ConnectHandlers();
    ShowStoppedLook();
    // Text fields would take Ctrl+Left and Ctrl+Right as word moves; the
    // window's menu shortcuts come first, whichever control has the focus.
    for (QWidget* field : findChildren<QLineEdit*>()) field->installEventFilter(this);
    Comment->installEventFilter(this);

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    Client->resize(kClientWidth, kClientHeight);
    LayoutClient();
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

    Timer->start();
    Guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildTopControls() {
    Bevel = new QWidget(Client);
    Bevel->setObjectName("Bevel");
    Bevel->setGeometry(0, 0, 4, 4);
    Bevel->hide();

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

void TMainForm::BuildBottomPanel() {
    Pan = new TPanel(Client);
    Pan->setObjectName("Pan");

    PageControl = new QTabWidget(Pan);
    PageControl->setObjectName("PageControl");
    PageControl->setGeometry(2, 0, 349, kPageControlHeight);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl->addTab(TabSheet1, "Listing");
    PageControl->addTab(TabSheet2, "Commentary");
    PageControl->setCurrentIndex(0);

    DaonsTable = new TStringGrid(TabSheet1);
    DaonsTable->setObjectName("DaonsTable");
    DaonsTable->setGeometry(-1, -2, 342, 125);
    DaonsTable->SetDefaultColWidth(52);
    DaonsTable->SetDefaultRowHeight(18);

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

    Panel1 = new TPanel(Pan);
    Panel1->setObjectName("Panel1");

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
    PEGravons->setChecked(true);
    NumericKeyFilter::Install(EditDT);
    Label1->setFont(PixelFont(font(), 13, true));
    SetTextColour(Label1, QColor(0, 0, 128));
    Label1->adjustSize();
    LTime->setFont(PixelFont(font(), 13, true));
    {
        // White text on a black box.
        QPalette palette = Cool->palette();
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
    TrackBar->setRange(0, kTrackBarMax);
    TrackBar->setPageStep(2);
    TrackBar->setValue(kTrackBarStart);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setTickInterval(1);
    TrackBar->setToolTip("Amplitude");

    ShapeLime = new TShape(kLimeColour, Panel1);
    ShapeLime->setObjectName("ShapeLime");
    ShapeLime->setGeometry(150, 121, 19, 21);
    ShapeRed = new TShape(kMaroonColour, Panel1);
    ShapeRed->setObjectName("ShapeRed");
    ShapeRed->setGeometry(174, 121, 19, 21);

    MakeControls(Panel1, {Place(Go, "Go", "Go", {131, 148, 86, 29})});
    Go->setEnabled(false);

    BuildViewButtons(Panel1);
}

void TMainForm::BuildViewButtons(QWidget* parent) {
    // The symbol font's arrows, as the nearest arrows of the default font.
    struct Place {
        QToolButton** button;
        const char* name;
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
        auto* button = new QToolButton(parent);
        button->setObjectName(p.name);
        button->setText(QString::fromUtf16(p.caption));
        button->setFont(symbols);
        button->setGeometry(p.x, p.y, p.w, p.h);
        *p.button = button;
    }
}

void TMainForm::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       QKeySequence shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        return action;
    };

    File1 = bar->addMenu("File");
    File1->setObjectName("File1");
    New1 = item(File1, "New1", "New", QKeySequence(Qt::Key_F2));
    Open1 = item(File1, "Open1", "Open", QKeySequence(Qt::Key_F3));
    Save1 = item(File1, "Save1", "Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    Saveas1 = item(File1, "Saveas1", "Save As ...");
    File1->addSeparator()->setObjectName("N1");
    Exit1 = item(File1, "Exit1", "Exit", QKeySequence(Qt::ALT | Qt::Key_X));

    View1 = bar->addMenu("View");
    View1->setObjectName("View1");
    Images = View1->addMenu("Show Images");
    Images->setObjectName("Images");
    Daons1 = item(Images, "Daons1", "Taons", QKeySequence(Qt::Key_F5));
    Spiral1 = item(Images, "Spiral1", "Spiral");
    ShowSpin = item(View1, "ShowSpin", "ShowSpin", QKeySequence(Qt::Key_F6));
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
    addActions({Left1, Right1, Up1, Down1});

    Help0 = bar->addMenu("Help");
    Help0->setObjectName("Help0");
    Help1 = item(Help0, "Help1", "English Help", QKeySequence(Qt::Key_F1));
    RusHelp = item(Help0, "RusHelp", "Russian Help", QKeySequence(Qt::CTRL | Qt::Key_F1));
    PolHelp = item(Help0, "PolHelp", "Poland Help", QKeySequence(Qt::SHIFT | Qt::Key_F1));
    About1 = item(Help0, "About1", "About");
}

void TMainForm::ConnectHandlers() {
    // Every handler runs guarded: a failure ends it with the error box, and the
    // window goes on.
    auto on = [this](auto handler) {
        return [this, handler] {
            Guarded([this, handler] { (this->*handler)(); });
            AfterHandler();
        };
    };
    connect(New1, &QAction::triggered, this, on(&TMainForm::New1Click));
    connect(Open1, &QAction::triggered, this, on(&TMainForm::Open1Click));
    connect(Save1, &QAction::triggered, this, on(&TMainForm::Save1Click));
    connect(Saveas1, &QAction::triggered, this, on(&TMainForm::Saveas1Click));
    connect(Exit1, &QAction::triggered, this, on(&TMainForm::Exit1Click));
    connect(Daons1, &QAction::triggered, this, on(&TMainForm::Daons1Click));
    connect(Spiral1, &QAction::triggered, this, on(&TMainForm::Spiral1Click));
    connect(ShowSpin, &QAction::triggered, this, on(&TMainForm::ShowSpinClick));
    connect(ShowNumbersOfPoints, &QAction::triggered, this,
            on(&TMainForm::ShowNumbersOfPointsClick));
    connect(MoveToCenter, &QAction::triggered, this, on(&TMainForm::MoveToCenterClick));
    connect(Left1, &QAction::triggered, this, on(&TMainForm::Left1Click));
    connect(Right1, &QAction::triggered, this, on(&TMainForm::Right1Click));
    connect(Up1, &QAction::triggered, this, on(&TMainForm::Up1Click));
    connect(Down1, &QAction::triggered, this, on(&TMainForm::Down1Click));
    connect(Help1, &QAction::triggered, this, on(&TMainForm::Help1Click));
    connect(RusHelp, &QAction::triggered, this, on(&TMainForm::RusHelpClick));
    connect(PolHelp, &QAction::triggered, this, on(&TMainForm::PolHelpClick));
    connect(About1, &QAction::triggered, this, on(&TMainForm::About1Click));

    connect(Go, &QPushButton::clicked, this, on(&TMainForm::GoClick));
    // A press on Go that ends off the button clicks nothing: the text Go was
    // to take is taken once the release has been handled.
    connect(Go, &QPushButton::released, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (EditDT->isModified() && !EditDT->hasFocus()) TakeDtText();
        });
    });
    connect(CalculateCm, &QPushButton::clicked, this, on(&TMainForm::CalculateCmClick));
    connect(ResetCm, &QPushButton::clicked, this, on(&TMainForm::ResetCmClick));
    connect(Null00, &QToolButton::clicked, this, on(&TMainForm::Null00Click));
    connect(LTime, &TClickLabel::doubleClicked, this, on(&TMainForm::LTimeDblClick));
    connect(DaonsTable, &TStringGrid::gridDoubleClicked, this, on(&TMainForm::DaonsTableDblClick));
    connect(Comment, &QPlainTextEdit::textChanged, this, on(&TMainForm::CommentChange));
    // A listing left unfilled during a run catches up when it is asked for again.
    connect(ShowList, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked) FillListing();
    });
    connect(TrackBar, &QSlider::valueChanged, this, on(&TMainForm::TrackBarChange));
    connect(Timer, &QTimer::timeout, this, on(&TMainForm::TimerTimer));

    connect(DaoTeta, &QToolButton::clicked, this, on(&TMainForm::DaoTetaClick));
    connect(DaoTeta1, &QToolButton::clicked, this, on(&TMainForm::DaoTeta1Click));
    connect(DaoPsi, &QToolButton::clicked, this, on(&TMainForm::DaoPsiClick));
    connect(DaoPsi1, &QToolButton::clicked, this, on(&TMainForm::DaoPsi1Click));
    connect(DaoPhi, &QToolButton::clicked, this, on(&TMainForm::DaoPhiClick));
    connect(DaoPhi1, &QToolButton::clicked, this, on(&TMainForm::DaoPhi1Click));
    connect(DaoStop, &QToolButton::clicked, this, on(&TMainForm::DaoStopClick));
    connect(DaoBack, &QToolButton::clicked, this, on(&TMainForm::DaoBackClick));
    connect(DaoForvard, &QToolButton::clicked, this, on(&TMainForm::DaoForvardClick));
    for (const auto& [action, handler] : LabCommands()) {
        connect(action, &QAction::triggered, this, on(handler));
    }
    for (const auto& [action, handler] : ViewAidCommands()) {
        connect(action, &QAction::triggered, this, on(handler));
    }

    // Go is the window's default button while stopped (Enter) and its cancel
    // button while running (Escape). Enter on a focused push button presses
    // that one, as it does in a dialog.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            auto* focused = qobject_cast<QPushButton*>(focusWidget());
            if (focused) {
                if (focused->isEnabled()) focused->click();
            } else if (!goCancelKind_ && Go->isEnabled()) {
                Go->click();
            }
        });
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (goCancelKind_ && Go->isEnabled()) Go->click();
    });
}

void TMainForm::LayoutClient() {
    // The bottom panel keeps its height at the bottom; Panel1 keeps its width at
    // the right.
    Pan->setGeometry(0, Client->height() - kPanHeight, Client->width(), kPanHeight);
    Panel1->setGeometry(Pan->width() - kPanel1Width, 0, kPanel1Width, kPanHeight);
}

void TMainForm::AfterHandler() {
    // Exit during a run: the program ends once no run loop is left.
    if (runDepth_ == 0 && quitRequested_) {
        quitRequested_ = false;
        close();
    }
}

void TMainForm::Exit1Click() {
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A commentary typed and not saved is asked about before anything ends.
    if (!quitRequested_ && !CommentaryMayBeLeft()) {
        event->ignore();
        return;
    }
    if (runDepth_ > 0) {
        quitRequested_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    QCoreApplication::quit();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    systemPaintPending_ = true;
    if (!exposeWatched_ && windowHandle()) {
        // Uncovering the window reaches us as an expose of its native window.
        windowHandle()->installEventFilter(this);
        exposeWatched_ = true;
    }
}

bool TMainForm::IsMenuShortcut(const QKeyEvent& key) const {
    // Arrows of the keypad carry the keypad flag; their shortcuts are the same.
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    // Every command of the menus, hidden ones included, and those the window
    // carries itself; a disabled submenu's shortcuts are not active.
    const auto found = [&pressed](const auto& self, const QList<QAction*>& actions) -> bool {
        for (const QAction* action : actions) {
            if (!action->isEnabled()) continue;
            if (const QMenu* menu = action->menu()) {
                if (self(self, menu->actions())) return true;
            } else if (!action->isSeparator() && action->shortcut() == pressed) {
                return true;
            }
        }
        return false;
    };
    return found(found, menuBar()->actions()) || found(found, actions());
}

void TMainForm::TakeDtText() {
    Guarded([this] { EditDTExit(); });
    AfterHandler();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        IsMenuShortcut(*static_cast<QKeyEvent*>(event)) &&
        !KeepsCursorKey(watched, *static_cast<QKeyEvent*>(event), Comment)) {
        // Not the field's key: the shortcut goes to its menu command.
        event->ignore();
        return true;
    }
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        systemPaintPending_ = true;
        Client->update();
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving a field for another control of this window; switching to
        // another window or opening a menu (Alt alone included) is not leaving it.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason) {
            if (watched == EditDT) {
                // A mouse press on a stopped Go leaves the field too; Go takes the
                // text itself, so that a bad one keeps the run from starting. Any
                // other way out (Tab to Go, Stop) takes it here.
                const bool goTakesIt = QApplication::focusWidget() == Go &&
                                       reason == Qt::MouseFocusReason && State().world.Stopped;
                if (!goTakesIt) TakeDtText();
            } else if (watched == Comment) {
                Guarded([this] { CommentExit(); });
                AfterHandler();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::PaintClient(QPainter& painter) {
    if (systemPaintPending_) {
        systemPaintPending_ = false;
        painting_ = true;
        Guarded([this] { FormPaint(); });
        painting_ = false;
        // The repaint handler may have refilled the listing.
        DaonsTable->Present();
    }
    painter.drawImage(0, 0, image_);
}

void TMainForm::RequestPresent() {
    if (painting_) return;  // the paint in progress shows the image anyway
    SchedulePresent();
}

void TMainForm::SchedulePresent() {
    if (!sincePresent_.isValid() || sincePresent_.elapsed() >= kFrameMs) {
        Present();
    } else if (!presentTimer_->isActive()) {
        presentTimer_->start(kFrameMs - static_cast<int>(sincePresent_.elapsed()));
    }
}

void TMainForm::Present() {
    presentTimer_->stop();
    sincePresent_.restart();
    Client->update();
    DaonsTable->Present();
    frameRepainted_ = false;
    if (repaintHeld_) {
        // The toolkit asks for a repaint once until one is made: ask again.
        repaintHeld_ = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest && runDepth_ > 0) {
        // A pass rewrites the centre-of-mass fields and the time label, each
        // a repaint of the window; the screen shows one frame's worth anyway.
        if (frameRepainted_) {
            repaintHeld_ = true;
            SchedulePresent();
            return true;
        }
        frameRepainted_ = true;
    }
    return QMainWindow::event(event);
}

void TMainForm::PrepareImage() {
    const ViewArea area = CurrentViewArea();
    const QSize size(std::max(area.width, 0), std::max(area.panelTop, 0));
    if (image_.size() != size) {
        image_ = QImage(size, QImage::Format_RGB32);
        image_.fill(Qt::black);
        canvas_->Retarget(image_);
    }
}

ImageCanvas& TMainForm::canvas() {
    PrepareImage();
    return *canvas_;
}

ViewArea TMainForm::CurrentViewArea() const {
    return ViewArea{frameGeometry().width(), Pan->y(), ResetCm->geometry().bottom() + 1};
}

void TMainForm::ShowStoppedLook() {
    goCancelKind_ = false;
    Go->setText("Go");
    Go->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Go->setDefault(true);
    ShapeRed->SetBrush(kMaroonColour);
    ShapeLime->SetBrush(kLimeColour);
    Images->setEnabled(true);
    Daons1->setEnabled(true);
    Spiral1->setEnabled(true);
    Null00->setEnabled(true);
}

void TMainForm::ShowRunningLook() {
    goCancelKind_ = true;
    Go->setText("Stop");
    Go->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Go->setDefault(false);
    ShapeRed->SetBrush(kRedColour);
    ShapeLime->SetBrush(kGreenColour);
    // A disabled submenu keeps its items' shortcuts alive: disable them too.
    Images->setEnabled(false);
    Daons1->setEnabled(false);
    Spiral1->setEnabled(false);
    Null00->setEnabled(false);
    SetNull00Caption("0");
}

void TMainForm::SetNull00Caption(const QString& caption) {
    Null00->setText(caption);
    SetTextColour(Null00, kMaroonColour);
}

}  // namespace korvelan
