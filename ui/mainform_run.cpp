// The main window's run: Go/Stop and the run loop, the dt field, the time
// label, the listing and the centre-of-mass controls.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "core/centre_of_mass.h"
#include "ui/mainform.h"
#include "ui/mainform_widgets.h"
#include "ui/numeric_key_filter.h"
#include "ui/program_state.h"

namespace korvelan {

namespace {

// Writes a field only when its text changes: the run loop rewrites the
// centre-of-mass fields every pass.
void SetText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

}  // namespace

ForceLaw TMainForm::CurrentLaw() const {
    if (EGravons->isChecked()) return ForceLaw::E;
    if (PESGravons->isChecked()) return ForceLaw::PES;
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
    for (;;) {
        MakePass(count);
        // The count is done: the run stops by itself as Stop stops it.
        if (passesLeft > 0 && --passesLeft == 0 && !world.Stopped) GoClick();
        if (onPassDone) onPassDone();
        QCoreApplication::processEvents();
        WaitForNextPass();
        if (world.Stopped) {
            SampleIfNew(count);
            return;
        }
    }
}

void TMainForm::MakePass(std::int32_t& count) {
    World& world = State().world;
    RunPass(world, CurrentPassSettings(), count);
    PassStepped(count);
    ShowLiveCm();
    if (world.ShowTime) LTime->setText(QString::number(count));
    DrawWorld();
    if (ShowList->isChecked()) FillListing();
}

void TMainForm::ShowLiveCm() {
    const CmTexts texts = LiveCmTexts(State().world, StopCm->isChecked(), DecimalSeparator());
    SetText(EditVectorCm, QString::fromStdString(texts.vectorLength));
    SetText(EditSpeedCm, QString::fromStdString(texts.speed));
}

void TMainForm::EditDTExit() {
    State().world.Dt = NumberValue(EditDT->text());
}

void TMainForm::ShowDt() {
    EditDT->setText(NumberText(State().world.Dt));
}

void TMainForm::LTimeDblClick() {
    State().world.ShowTime = !State().world.ShowTime;
}

void TMainForm::FillListing() {
    static const QString kCorner[2] = {QStringLiteral("=A= false"), QStringLiteral("=A= true")};
    static const QString kHeadings[2][6] = {{{},
                                             QStringLiteral("A"),
                                             QStringLiteral("B"),
                                             QStringLiteral("X"),
                                             QStringLiteral("Y"),
                                             QStringLiteral("Z")},
                                            {{},
                                             QStringLiteral("A"),
                                             QStringLiteral("B"),
                                             QStringLiteral("u(x)"),
                                             QStringLiteral("u(y)"),
                                             QStringLiteral("u(z)")}};
    static const auto kSlotNumbers = [] {
        std::array<QString, GravonCount + 1> numbers;
        for (int k = 1; k <= GravonCount; ++k) numbers[k] = QString::number(k);
        return numbers;
    }();

    const World& world = State().world;
    const bool velocities = State().listVelocities;
    const char separator = DecimalSeparator();
    TStringGridModel& grid = DaonsTable->Model();
    grid.SetText(0, 0, kCorner[world.AnnihilationOn != 0]);
    for (int col = 1; col <= 5; ++col) grid.SetText(col, 0, kHeadings[velocities][col]);
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        grid.SetText(0, k, kSlotNumbers[k]);
        if (world.Present[k] == 0) {
            for (int col = 1; col <= 5; ++col) grid.SetText(col, k, QString());
            continue;
        }
        const Extended80 values[5] = {world.A[k], world.B[k], velocities ? world.V[k] : world.X[k],
                                      velocities ? world.U[k] : world.Y[k],
                                      velocities ? world.W[k] : world.Z[k]};
        for (int col = 1; col <= 5; ++col) grid.SetNumber(col, k, values[col - 1], separator);
    }
    grid.Changed();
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
