// SPDX-License-Identifier: MIT
// The main window's view: drawing onto the view image, repaint, resize, mouse
// drags and the wheel, the view buttons, the track bar, the timer and the
// View menu.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <utility>

#include "ui/image_canvas.h"
#include "ui/mainform.h"
#include "ui/mainform_widgets.h"
#include "ui/program_state.h"
#include "view/controls.h"
#include "view/projection.h"

namespace korvelan {

namespace {

// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;

// The wheel over the view area zooms as the zoom buttons do; over the bottom
// panel it is not the view's.
class WheelZoom : public QObject {
public:
    WheelZoom(QObject* parent, const QWidget* panel, std::function<void(int steps)> zoom)
        : QObject(parent), panel_(panel), zoom_(std::move(zoom)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->position().y() >= panel_->y()) return false;
        remainder_ += wheel->angleDelta().y();
        const int steps = remainder_ / kWheelNotch;
        remainder_ -= steps * kWheelNotch;
        if (steps != 0) zoom_(steps);
        return true;
    }

private:
    const QWidget* panel_;
    std::function<void(int steps)> zoom_;
    // Wheel turns short of a whole step (touchpads send fractions).
    int remainder_ = 0;
};

}  // namespace

template <class Command>
void TMainForm::ViewCommand(Command&& command) {
    ImageCanvas& c = canvas();
    command(State().world, State().view, c, CurrentViewArea(), CurrentDrawOptions());
    RequestPresent();
}

void TMainForm::DrawWorld() {
    ViewCommand([](World& world, ViewState& view, Canvas& c, const ViewArea& area,
                   DrawOptions options) { korvelan::DrawWorld(world, view, c, area, options); });
}

void TMainForm::DrawImage() {
    ViewCommand([](World& world, ViewState& view, Canvas& c, const ViewArea& area, DrawOptions) {
        korvelan::DrawImage(world, view, c, area);
    });
}

void TMainForm::RedrawView() {
    ViewCommand(korvelan::RedrawView);
}

void TMainForm::FormPaint() {
    ProgramState& state = State();
    const ViewArea area = CurrentViewArea();
    UpdateCentre(state.view, area.width, area.panelTop);
    if (state.world.ImageMode) {
        DrawImage();
    } else {
        // Deliberate: in world mode a repaint makes the start file's world the
        // document again. Open, Save As and the editor's OK keep the two names
        // equal, so this changes nothing after them; after Taons with an empty
        // start file it sends Save back to the start file's name, as the program
        // has always done.
        state.names.DocumentName = state.names.StartName;
        DrawWorld();
        FillListing();
    }
}

void TMainForm::FormResize() {
    LayoutClient();
    const ViewArea area = CurrentViewArea();
    UpdateCentre(State().view, area.width, area.panelTop);
    const int left = Panel1->x();
    // A window narrower than the right-hand panel leaves nothing, not less.
    const auto width = [](int w) { return std::max(w, 0); };
    FName->resize(width(left - 2), FName->height());
    Comment->resize(width(left - 2), width(PageControl->height() - 29));
    PageControl->resize(width(left - 5), PageControl->height());
    DaonsTable->resize(width(left - 7), DaonsTable->height());
    DaonsTable->SetDefaultColWidth(width((left - 35) / 6));
    RedrawView();
    // The windowing system repaints a resized window.
    systemPaintPending_ = true;
}

namespace {

MouseGroup GroupOf(Qt::MouseButton button) {
    return button == Qt::RightButton ? MouseGroup::Right : MouseGroup::LeftOrMiddle;
}

}  // namespace

void TMainForm::BuildWheelZoom() {
    Client->installEventFilter(
        new WheelZoom(this, Pan, [this](int steps) { FormMouseWheel(steps); }));
}

void TMainForm::FormMouseDown(Qt::MouseButton button, int x, int y) {
    MouseDown(State().view, GroupOf(button), x, y);
}

void TMainForm::FormMouseUp(Qt::MouseButton button, int x, int y) {
    ViewCommand(
        [&](World& world, ViewState& view, Canvas& c, const ViewArea& area, DrawOptions options) {
            MouseUp(world, view, c, area, options, GroupOf(button), x, y);
        });
}

namespace {

auto TurnBy(TurnButton button) {
    return
        [button](World& world, ViewState& view, Canvas& c, const ViewArea& area,
                 DrawOptions options) { TurnButtonClick(button, world, view, c, area, options); };
}

auto PanTo(PanDirection direction) {
    return [direction](World& world, ViewState& view, Canvas& c, const ViewArea& area,
                       DrawOptions options) { Pan(direction, world, view, c, area, options); };
}

}  // namespace

void TMainForm::DaoTetaClick() {
    ViewCommand(TurnBy(TurnButton::Teta));
}
void TMainForm::DaoTeta1Click() {
    ViewCommand(TurnBy(TurnButton::Teta1));
}
void TMainForm::DaoPsiClick() {
    ViewCommand(TurnBy(TurnButton::Psi));
}
void TMainForm::DaoPsi1Click() {
    ViewCommand(TurnBy(TurnButton::Psi1));
}
void TMainForm::DaoPhiClick() {
    ViewCommand(TurnBy(TurnButton::Phi));
}
void TMainForm::DaoPhi1Click() {
    ViewCommand(TurnBy(TurnButton::Phi1));
}
void TMainForm::DaoStopClick() {
    ViewCommand(StopTurnClick);
}
void TMainForm::DaoBackClick() {
    ViewCommand(ZoomOutClick);
}
void TMainForm::DaoForvardClick() {
    ViewCommand(ZoomInClick);
}

void TMainForm::TrackBarChange() {
    korvelan::TrackBarChange(State().view, TrackBar->value());
}

void TMainForm::TimerTimer() {
    // Nothing to show while not spinning: spare the trip to the screen too.
    if (State().view.SpinOn) ViewCommand(TimerTick);
}

void TMainForm::ShowSpinClick() {
    ViewState& view = State().view;
    view.SpinOn = !view.SpinOn;
    ShowSpin->setChecked(view.SpinOn);
}

void TMainForm::ShowNumbersOfPointsClick() {
    ViewCommand(ToggleNumbers);
    ShowNumbersOfPoints->setChecked(State().view.NumbersOn);
}

void TMainForm::MoveToCenterClick() {
    ViewCommand(korvelan::MoveToCenter);
}

void TMainForm::FitWorld1Click() {
    ViewCommand(korvelan::FitWorld);
}

void TMainForm::Left1Click() {
    ViewCommand(PanTo(PanDirection::Left));
}
void TMainForm::Right1Click() {
    ViewCommand(PanTo(PanDirection::Right));
}
void TMainForm::Up1Click() {
    ViewCommand(PanTo(PanDirection::Up));
}
void TMainForm::Down1Click() {
    ViewCommand(PanTo(PanDirection::Down));
}

void TMainForm::ResetView1Click() {
    ResetViewState(State().world, State().view);
    // Back at 5 without reporting a change, as at start: the start steps stand.
    const QSignalBlocker quiet(TrackBar);
    TrackBar->setValue(kTrackBarStart);
    RedrawView();
}

void TMainForm::FormMouseWheel(int steps) {
    for (; steps > 0; --steps) DaoForvardClick();
    for (; steps < 0; ++steps) DaoBackClick();
}

}  // namespace korvelan
