// SPDX-License-Identifier: MIT
// The main window's laboratory: File > Export Image... and Revert; View >
// Plots, Trails and Reset View; the Run menu with Single Pass, Run Passes...
// and Speed; the mouse wheel over the view.
#include "ui/mainform_lab.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "core/failure.h"
#include "core/number_text.h"
#include "ui/dialogs.h"
#include "ui/export_file.h"
#include "ui/file_names.h"
#include "ui/mainform_widgets.h"
#include "ui/plotwindow.h"
#include "ui/program_state.h"
#include "view/controls.h"

namespace korvelan {

namespace {

// A run that fell further behind its pace than this (a dialog held it, the
// machine was busy) starts its pace anew instead of catching up in a burst.
constexpr qint64 kMostBehindNs = 50'000'000;
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;

// The wheel over the view area zooms as the zoom buttons do; over the bottom
// panel it is not the view's.
class WheelZoom : public QObject {
public:
    WheelZoom(TMainForm* form, int& remainder)
        : QObject(form), form_(form), remainder_(remainder) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->position().y() >= form_->Pan->y()) return false;
        remainder_ += wheel->angleDelta().y();
        const int steps = remainder_ / kWheelNotch;
        remainder_ -= steps * kWheelNotch;
        if (steps != 0) form_->FormMouseWheel(steps);
        return true;
    }

private:
    TMainForm* form_;
    int& remainder_;
};

// What the view area shows: the drawn image with the controls that lie over
// its top edge, not the parts of the drawing they cover.
QImage ShownViewImage(const TMainForm& form) {
    const ViewArea area = form.CurrentViewArea();
    const QRect shown = QRect(0, 0, area.width, area.panelTop).intersected(form.Client->rect());
    return form.Client->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TMainForm::Lab::Lab() {
    clock.start();
}

TMainForm::Lab::~Lab() {
    ViewState& view = State().view;
    if (view.TrailsShown == &trails) view.TrailsShown = nullptr;
}

void TMainForm::BuildLab() {
    auto item = [this](const char* name, const QString& caption, QKeySequence shortcut = {}) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        return action;
    };

    // File: above the separator over Exit.
    QAction* exitSeparator = findChild<QAction*>("N1");
    Revert1 = item("Revert1", "Revert", QKeySequence(Qt::CTRL | Qt::Key_R));
    ExportImage1 = item("ExportImage1", "Export Image...", QKeySequence(Qt::CTRL | Qt::Key_E));
    File1->insertActions(exitSeparator, {Revert1, ExportImage1});

    Plots1 = item("Plots1", "Plots", QKeySequence(Qt::Key_F4));
    Trails1 = item("Trails1", "Trails", QKeySequence(Qt::CTRL | Qt::Key_T));
    Trails1->setCheckable(true);
    ResetView1 = item("ResetView1", "Reset View", QKeySequence(Qt::CTRL | Qt::Key_0));
    View1->addSeparator();
    View1->addActions({Plots1, Trails1, ResetView1});

    // Run: between View and Help.
    Run1 = new QMenu("Run", this);
    Run1->setObjectName("Run1");
    menuBar()->insertMenu(Help0->menuAction(), Run1);
    SinglePass1 = item("SinglePass1", "Single Pass", QKeySequence(Qt::Key_F10));
    RunPasses1 = item("RunPasses1", "Run Passes...", QKeySequence(Qt::Key_F9));
    Run1->addActions({SinglePass1, RunPasses1});
    Speed1 = Run1->addMenu("Speed");
    Speed1->setObjectName("Speed1");
    FullSpeed1 = item("FullSpeed1", "Full Speed");
    Speed1000 = item("Speed1000", "1000 Passes per Second");
    Speed100 = item("Speed100", "100 Passes per Second");
    Speed10 = item("Speed10", "10 Passes per Second");
    auto* speeds = new QActionGroup(this);
    for (QAction* speed : {FullSpeed1, Speed1000, Speed100, Speed10}) {
        speed->setCheckable(true);
        speeds->addAction(speed);
        Speed1->addAction(speed);
    }
    FullSpeed1->setChecked(true);
    RecordTrajectory1 = item("RecordTrajectory1", "Record Trajectory...");
    RecordTrajectory1->setCheckable(true);
    Run1->addSeparator();
    Run1->addAction(RecordTrajectory1);

    lab_->paceTimer = new QTimer(this);
    lab_->paceTimer->setSingleShot(true);
    lab_->paceTimer->setTimerType(Qt::PreciseTimer);
    Client->installEventFilter(new WheelZoom(this, lab_->wheelRemainder));
}

std::vector<std::pair<QAction*, void (TMainForm::*)()>> TMainForm::LabCommands() const {
    return {
        {ExportImage1, &TMainForm::ExportImage1Click},
        {Revert1, &TMainForm::Revert1Click},
        {Plots1, &TMainForm::Plots1Click},
        {Trails1, &TMainForm::Trails1Click},
        {ResetView1, &TMainForm::ResetView1Click},
        {SinglePass1, &TMainForm::SinglePass1Click},
        {RunPasses1, &TMainForm::RunPasses1Click},
        {FullSpeed1, &TMainForm::SpeedClick},
        {Speed1000, &TMainForm::SpeedClick},
        {Speed100, &TMainForm::SpeedClick},
        {Speed10, &TMainForm::SpeedClick},
        {RecordTrajectory1, &TMainForm::RecordTrajectory1Click},
    };
}

TPlotWindow* TMainForm::PlotWindow() const {
    return lab_->plotWindow;
}

void TMainForm::WorldReplaced() {
    StopRecording();
    lab_->trails.Clear();
    lab_->plots.Clear();
    lab_->pace.Reset();
    lab_->plots.SetInterval(lab_->pace.Interval());
}

void TMainForm::PassStepped(std::int32_t count) {
    Lab& lab = *lab_;
    const World& world = State().world;
    if (State().view.TrailsShown) lab.trails.Record(world);
    lab.plots.AfterPass(world, CurrentPassSettings().step, count);
    if (lab.recording) {
        try {
            lab.recording->Pass(world, count, CurrentPassSettings().step);
        } catch (...) {
            // A failed write ends the recording; the error box says why.
            StopRecording();
            throw;
        }
    }
    if (lab.pace.Due(count, lab.clock.nsecsElapsed())) SampleIfNew(count);
    lab.plots.SetInterval(lab.pace.Interval());
}

void TMainForm::SampleIfNew(std::int32_t count) {
    Lab& lab = *lab_;
    if (lab.plots.Has(count)) return;
    lab.plots.Sample(State().world, CurrentPassSettings().step, count);
}

std::int32_t TMainForm::BeginRun() {
    lab_->nextPassAt = lab_->clock.nsecsElapsed();
    // The pass rate is measured anew: the speed or the world may have changed.
    lab_->pace.Start(State().world.StepCount, lab_->nextPassAt);
    return std::exchange(lab_->pendingPassLimit, 0);
}

void TMainForm::WaitForNextPass() {
    Lab& lab = *lab_;
    if (lab.passesPerSecond == 0) return;
    const World& world = State().world;
    // Due times follow one another by whole periods, so that waits rounded to
    // whole milliseconds even out.
    const qint64 period = 1'000'000'000 / lab.passesPerSecond;
    lab.nextPassAt += period;
    if (lab.clock.nsecsElapsed() - lab.nextPassAt > std::max(period, kMostBehindNs)) {
        lab.nextPassAt = lab.clock.nsecsElapsed() + period;
    }
    // Sleeps until the timer or an event comes; Stop ends the wait at once.
    for (qint64 now = lab.clock.nsecsElapsed(); !world.Stopped && now < lab.nextPassAt;
         now = lab.clock.nsecsElapsed()) {
        lab.paceTimer->start(static_cast<int>((lab.nextPassAt - now + 999'999) / 1'000'000));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    lab.paceTimer->stop();
}

void TMainForm::ExportImage1Click() {
    if (State().world.ImageMode) return;
    const QString chosen = CurrentDialogs().exportFileName(this, kPngFilter, "png");
    if (chosen.isEmpty()) return;
    WritePngFile(chosen, ShownViewImage(*this));
}

void TMainForm::Revert1Click() {
    ProgramState& state = State();
    // A built figure standing in for a world has a caption or a missing
    // file for a name: nothing to go back to (Save then asks for a name too).
    if (state.world.ImageMode || !state.names.HasDocument) return;
    const UnkeptWork work = WorkSinceKept();
    if (work.passes != 0 || work.changed) {
        const std::string& name = state.names.DocumentName;
        const std::string base = name.substr(name.find_last_of('/') + 1);
        const std::string what = work.passes == 0 ? std::string("the changes")
                                 : work.passes == 1
                                     ? std::string("the 1 pass")
                                     : "the " + std::to_string(work.passes) + " passes";
        const std::string question = "Discard " + what + " made since " + base + " was " +
                                     (state.keptBySave ? "saved" : "opened") + "?";
        if (!CurrentDialogs().confirm(this, FileNameFromBytes(question))) return;
    }
    // Every byte of the name kept: it need not be UTF-8.
    OpenFile(FileNameFromBytes(state.names.DocumentName));
}

void TMainForm::Plots1Click() {
    // The world as it stands is the plots' first point.
    if (!State().world.ImageMode) SampleIfNew(State().world.StepCount);
    if (!lab_->plotWindow) {
        lab_->plotWindow = new TPlotWindow(lab_->plots, this);
        // A saved picture of the plots names the world it shows.
        lab_->plotWindow->worldName = [] {
            const ProgramState& state = State();
            if (state.names.DocumentName.empty()) return QString();
            return QFileInfo(FileNameFromBytes(state.names.DocumentName)).fileName();
        };
        // Stepping while watching the curves needs no trip back to the main window.
        lab_->plotWindow->addActions({SinglePass1, RunPasses1});
        ShowRecordingStatus();
    }
    lab_->plotWindow->show();
    lab_->plotWindow->raise();
    lab_->plotWindow->activateWindow();
}

void TMainForm::Trails1Click() {
    ProgramState& state = State();
    lab_->trails.Clear();
    if (Trails1->isChecked()) {
        state.view.TrailsShown = &lab_->trails;
        // The trail starts where the gravons stand.
        if (!state.world.ImageMode) lab_->trails.Record(state.world);
    } else {
        state.view.TrailsShown = nullptr;
    }
    RedrawView();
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

void TMainForm::SinglePass1Click() {
    World& world = State().world;
    if (!world.Stopped || world.ImageMode) return;
    // The pass uses the dt the field shows, as Go does.
    EditDTExit();
    std::int32_t count = world.StepCount;
    SampleIfNew(count);
    try {
        MakePass(count);
    } catch (ArithmeticFault& fault) {
        FillListing();
        fault.setSubject(FaultPlace(fault, std::int64_t{count} + 1));
        throw;
    }
    SampleIfNew(count);
    // A pass is a run of its own: the listing shows where it ended.
    FillListing();
}

void TMainForm::RunPasses1Click() {
    World& world = State().world;
    if (!world.Stopped || world.ImageMode) return;
    const std::optional<QString> text =
        CurrentDialogs().askText(this, "Run Passes", "Number of passes:", lab_->lastPassCount);
    if (!text) return;
    const std::string typed = text->toStdString();
    const std::int32_t passes = ParseInteger(typed);
    if (passes < 1) throw ConversionError("'" + typed + "' must be at least 1");
    lab_->lastPassCount = *text;
    // A refused dt text must not leave the limit waiting for the next Go.
    EditDTExit();
    lab_->pendingPassLimit = passes;
    GoClick();
}

void TMainForm::SpeedClick() {
    const std::pair<QAction*, int> speeds[] = {
        {FullSpeed1, 0}, {Speed1000, 1000}, {Speed100, 100}, {Speed10, 10}};
    for (const auto& [action, passesPerSecond] : speeds) {
        if (action->isChecked()) lab_->passesPerSecond = passesPerSecond;
    }
}

}  // namespace korvelan
