// SPDX-License-Identifier: MIT
// The main window's run: Go/Stop and the run loop, the Run menu's Single
// Pass, Run Passes... and Speed, the dt field, the time label, the running
// and stopped looks, and the velocity reset beside Go.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "core/failure.h"
#include "core/number_text.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/locale_numbers.h"
#include "ui/mainform.h"
#include "ui/mainform_lab.h"
#include "ui/mainform_widgets.h"
#include "ui/program_state.h"
#include "view/cm_fields.h"
#include "view/grid_cells.h"

namespace korvelan {

ForceLaw TMainForm::CurrentLaw() const {
    // Each law's choice: a new law does not compile until it has its button.
    const auto button = [this](ForceLaw law) -> const QRadioButton* {
        switch (law) {
            case ForceLaw::E:
                return EGravons;
            case ForceLaw::PE:
                return PEGravons;
            case ForceLaw::PES:
                return PESGravons;
        }
        return PEGravons;
    };
    for (ForceLaw law : kForceLaws) {
        if (button(law)->isChecked()) return law;
    }
    return ForceLaw::PE;
}

PassSettings TMainForm::CurrentPassSettings() const {
    PassSettings settings;
    settings.step.law = CurrentLaw();
    settings.step.cool = Cool->isChecked();
    settings.step.blockade = Blockade->isChecked();
    settings.listVelocities = State().listVelocities;
    return settings;
}

void TMainForm::GoClick() {
    World& world = State().world;
    if (!world.Stopped) {
        // Stop: the running loop ends after the pass in whose event processing
        // this click came.
        ShowStoppedLook();
        world.Stopped = true;
        return;
    }
    // The run uses the dt the field shows: a typed text is taken first, and a
    // bad one keeps the run from starting.
    EditDTExit();
    ShowRunningLook();
    world.Stopped = false;
    RunLoop(world.StepCount);
}

void TMainForm::RunLoop(std::int32_t count) {
    // Counted while the loop is on the stack, also when a fault ends it.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(runDepth_);

    World& world = State().world;
    PassLimit limit = BeginRun();  // Run Passes; none: until Stop
    SampleIfNew(count);
    try {
        for (;;) {
            MakePass(count);
            // The count is done: the run stops by itself as Stop stops it.
            if (limit.PassDone() && !world.Stopped) GoClick();
            if (onPassDone) onPassDone();
            QCoreApplication::processEvents();
            WaitForNextPass();
            if (world.Stopped) {
                SampleIfNew(count);
                // A listing left unfilled during the run shows the world that is there.
                FillListing();
                return;
            }
        }
    } catch (ArithmeticFault& fault) {
        // A fault ends the run as Stop does: the window must not look running.
        ShowStoppedLook();
        world.Stopped = true;
        FillListing();
        // The pass that faulted is the one after the last counted.
        fault.setSubject(FaultPlace(fault, std::int64_t{count} + 1));
        throw;
    } catch (...) {
        ShowStoppedLook();
        world.Stopped = true;
        FillListing();
        throw;
    }
}

void TMainForm::MakePass(std::int32_t& count) {
    World& world = State().world;
    RunPass(world, CurrentPassSettings(), count);
    PassStepped(count);
    ShowLiveCm();
    if (world.ShowTime) LTime->setText(QString::number(count));
    FollowIfOn();
    DrawWorld();
    if (ShowList->isChecked()) FillListing();
}

void TMainForm::EditDTExit() {
    // An untouched field shows the dt in use, rounded to 15 digits: taking
    // that text back would change the dt unasked.
    if (!EditDT->isModified()) return;
    try {
        State().world.Dt = NumberValue(EditDT->text());
    } catch (...) {
        // A refused text does not stay in the field as if it were the dt in use.
        ShowDt();
        throw;
    }
    EditDT->setModified(false);
}

void TMainForm::ShowDt() {
    EditDT->setText(NumberText(State().world.Dt));
}

void TMainForm::LTimeDblClick() {
    State().world.ShowTime = !State().world.ShowTime;
}

void TMainForm::TakeDtText() {
    Guarded([this] { EditDTExit(); });
    AfterHandler();
}

void TMainForm::ShowStoppedLook() {
    goCancelKind_ = false;
    Go->setText("Go");
    Go->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    Go->setDefault(true);
    ShapeRed->SetBrush(kLampMaroon);
    ShapeLime->SetBrush(kLampLime);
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
    ShapeRed->SetBrush(kLampRed);
    ShapeLime->SetBrush(kLampGreen);
    // A disabled submenu keeps its items' shortcuts alive: disable them too.
    Images->setEnabled(false);
    Daons1->setEnabled(false);
    Spiral1->setEnabled(false);
    Null00->setEnabled(false);
    SetNull00Caption("0");
}

void TMainForm::SetNull00Caption(const QString& caption) {
    Null00->setText(caption);
    SetTextColour(Null00, kLampMaroon);
}

void TMainForm::Null00Click() {
    World& world = State().world;
    if (world.ImageMode || !world.Stopped) return;
    ClearVelocities(world);
    SetNull00Caption("Yes Null");
    FillListing();
    const QString chosen = CurrentDialogs().saveFileName(this, kSaveFilter, kDefaultExt);
    if (chosen.isEmpty()) return;
    SaveWorldTo(chosen);
}

void TMainForm::SinglePass1Click() {
    World& world = State().world;
    if (!RunPace::MayStartPasses(world.Stopped, world.ImageMode)) return;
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
    if (!RunPace::MayStartPasses(world.Stopped, world.ImageMode)) return;
    const std::optional<QString> text =
        CurrentDialogs().askText(this, "Run Passes", "Number of passes:", lab_->lastPassCount);
    if (!text) return;
    const std::string typed = text->toStdString();
    const std::int32_t passes = ParseInteger(typed);
    if (passes < 1) throw ConversionError("'" + typed + "' must be at least 1");
    lab_->lastPassCount = *text;
    // A refused dt text must not leave the limit waiting for the next Go.
    EditDTExit();
    lab_->runPace.LimitNextRun(passes);
    GoClick();
}

void TMainForm::SpeedClick() {
    const std::pair<QAction*, int> speeds[] = {
        {FullSpeed1, 0}, {Speed1000, 1000}, {Speed100, 100}, {Speed10, 10}};
    for (const auto& [action, passesPerSecond] : speeds) {
        if (action->isChecked()) lab_->runPace.SetPassesPerSecond(passesPerSecond);
    }
}

PassLimit TMainForm::BeginRun() {
    const qint64 now = lab_->clock.nsecsElapsed();
    // The pass rate is measured anew: the speed or the world may have changed.
    lab_->pace.Start(State().world.StepCount, now);
    return lab_->runPace.BeginRun(now);
}

void TMainForm::WaitForNextPass() {
    Lab& lab = *lab_;
    const World& world = State().world;
    const qint64 due = lab.runPace.NextPassDue(lab.clock.nsecsElapsed());
    // Sleeps until the timer or an event comes; Stop ends the wait at once.
    for (qint64 now = lab.clock.nsecsElapsed(); !world.Stopped && now < due;
         now = lab.clock.nsecsElapsed()) {
        lab.paceTimer->start(RunPace::WaitMs(due, now));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    lab.paceTimer->stop();
}

}  // namespace korvelan
