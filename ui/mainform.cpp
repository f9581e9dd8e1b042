// SPDX-License-Identifier: MIT
// The main window as a whole: made from its parts, every handler connected and
// run guarded, keys and focus changes routed to their commands, closing.
#include "ui/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/image_canvas.h"
#include "ui/mainform_lab.h"
#include "ui/mainform_widgets.h"
#include "ui/program_state.h"

namespace korvelan {

namespace {

// Home and End move the cursor of a text being typed (the memo, a field
// changed since it was filled); elsewhere they are the window's commands.
bool KeepsCursorKey(const QObject* field, const QKeyEvent& key, const QObject* memo) {
    if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier) return false;
    if (key.key() != Qt::Key_Home && key.key() != Qt::Key_End) return false;
    if (field == memo) return true;
    const auto* line = qobject_cast<const QLineEdit*>(field);
    return line && line->isModified();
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
    BuildWheelZoom();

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

    PlaceWindow();

    Timer->start();
    Guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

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

}  // namespace korvelan
