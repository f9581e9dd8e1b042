// SPDX-License-Identifier: MIT
// The main window's laboratory: its menu items (File > Export Image... and
// Revert; View > Plots, Trails and Reset View; the Run menu), the trails and
// the live plots. The items' handlers live with their jobs: documents, view,
// run.
#include "ui/mainform_lab.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "ui/file_names.h"
#include "ui/mainform_widgets.h"
#include "ui/plotwindow.h"
#include "ui/program_state.h"

namespace korvelan {

// BeginRun, PassStepped and WaitForNextPass all read this one clock, so their times can be
// compared. It has to run before the first of them asks.
TMainForm::Lab::Lab() {
    clock.start();
}

TMainForm::Lab::~Lab() {
    // Trails1Click lends the view a plain pointer to these trails. It is taken back here, or the
    // view would draw from freed memory, and only if it still points at this window's trails.
    ViewState& view = State().view;
    if (view.TrailsShown == &trails) view.TrailsShown = nullptr;
}

// Needs `lab_`, the File, View and Help menus and the "N1" separator to exist already. LabCommands
// reads the pointers set here, so it comes after.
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
    // A QActionGroup is exclusive by default: checking one speed unchecks the others, so
    // SpeedClick finds a single checked item.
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
    // WaitForNextPass restarts it for each wait, just to wake its event loop. A coarse timer may
    // be off by 5%, so a precise one keeps the passes on time.
    lab_->paceTimer->setSingleShot(true);
    lab_->paceTimer->setTimerType(Qt::PreciseTimer);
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

// The recording is closed first, so no pass of the new world lands in the old world's file. Trails
// stay switched on if they were, but start empty; the plots take their interval after the pace is
// reset.
void TMainForm::WorldReplaced() {
    StopRecording();
    lab_->trails.Clear();
    lab_->plots.Clear();
    lab_->pace.Reset();
    lab_->plots.SetInterval(lab_->pace.Interval());
}

// MakePass calls this after RunPass, so `world` and `count` already describe the finished pass.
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
            // During a run this reaches RunLoop, which ends the run as well. The sampling below is
            // skipped for this pass.
            throw;
        }
    }
    if (lab.pace.Due(count, lab.clock.nsecsElapsed())) SampleIfNew(count);
    lab.plots.SetInterval(lab.pace.Interval());
}

// Keeps one point per pass count. Opening Plots on a world stopped at 250 samples 250; Go then
// calls RunLoop(250), whose own request finds that point and returns.
void TMainForm::SampleIfNew(std::int32_t count) {
    Lab& lab = *lab_;
    if (lab.plots.Has(count)) return;
    lab.plots.Sample(State().world, CurrentPassSettings().step, count);
}

void TMainForm::Plots1Click() {
    // The world as it stands is the plots' first point.
    if (!State().world.ImageMode) SampleIfNew(State().world.StepCount);
    if (!lab_->plotWindow) {
        lab_->plotWindow = new TPlotWindow(lab_->plots, this);
        // A saved picture of the plots names the world it shows.
        lab_->plotWindow->worldName = [] {
            // Looked up at each call, not captured, so the name follows a later Open or Save As.
            const ProgramState& state = State();
            if (state.names.DocumentName.empty()) return QString();
            return QFileInfo(FileNameFromBytes(state.names.DocumentName)).fileName();
        };
        // Stepping while watching the curves needs no trip back to the main window.
        lab_->plotWindow->addActions({SinglePass1, RunPasses1});
        // A recording may have begun before this window existed, when ShowRecordingStatus had
        // nowhere to write and returned.
        ShowRecordingStatus();
    }
    lab_->plotWindow->show();
    lab_->plotWindow->raise();
    lab_->plotWindow->activateWindow();
}

void TMainForm::Trails1Click() {
    ProgramState& state = State();
    // Cleared both ways: passes made while trails are off are not recorded, and old points would
    // be joined to new ones across that gap.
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

}  // namespace korvelan
