// SPDX-License-Identifier: MIT
// The main window's run: Go/Stop and the run loop, the dt field, the time
// label, the listing and the centre-of-mass controls.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "core/centre_of_mass.h"
#include "core/failure.h"
#include "ui/locale_numbers.h"
#include "ui/mainform.h"
#include "ui/mainform_widgets.h"
#include "ui/program_state.h"
#include "view/cm_fields.h"
#include "view/grid_cells.h"

namespace korvelan {

namespace {

// Writes a field only when its text changes: the run loop rewrites the
// centre-of-mass fields every pass.
void SetText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

}  // namespace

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
    std::int32_t passesLeft = BeginRun();  // Run Passes; 0: until Stop
    SampleIfNew(count);
    try {
        for (;;) {
            MakePass(count);
            // The count is done: the run stops by itself as Stop stops it.
            if (passesLeft > 0 && --passesLeft == 0 && !world.Stopped) GoClick();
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

void TMainForm::ShowLiveCm() {
    const CmTexts texts = LiveCmTexts(State().world, StopCm->isChecked(), DecimalSeparator());
    SetText(EditVectorCm, QString::fromStdString(texts.vectorLength));
    SetText(EditSpeedCm, QString::fromStdString(texts.speed));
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

void TMainForm::FillListing() {
    const ProgramState& state = State();
    DaonsTable->SetLayout(ListingLayout(state.world, GridKind::Listing, state.listVelocities),
                          DecimalSeparator());
    RequestPresent();
}

QString TMainForm::ListingCell(int col, int row) const {
    return DaonsTable->Cells(col, row);
}

void TMainForm::DaonsTableDblClick() {
    State().listVelocities = !State().listVelocities;
    FillListing();
}

void TMainForm::CalculateCmClick() {
    // From the texts the listing shows now, not from the world.
    std::array<ListingRowTexts, 4> rows;
    for (int n = 0; n < 4; ++n) {
        const int row = CmGravons[n];
        rows[n] = {ListingCell(1, row).toStdString(), ListingCell(3, row).toStdString(),
                   ListingCell(4, row).toStdString(), ListingCell(5, row).toStdString()};
    }
    const Extended80 length = CalculateCmFromTexts(rows, DecimalSeparator());
    QLineEdit* field = State().listVelocities ? EditSpeedCm : EditVectorCm;
    field->setText("0");
    field->setText(NumberText(length));
}

void TMainForm::ResetCmClick() {
    EditCalPart1->setText("1");
    EditCalPart2->setText("3");
    EditCalPart3->setText("5");
    EditCalPart4->setText("7");
    EditVectorCm->setText("0");
    EditSpeedCm->setText("0");
}

}  // namespace korvelan
