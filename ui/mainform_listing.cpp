// SPDX-License-Identifier: MIT
// The main window's listing of the gravons, and the centre-of-mass fields:
// shown live during a run, or calculated from the texts the listing shows.
#include <QCheckBox>
#include <QLineEdit>
#include <array>

#include "core/centre_of_mass.h"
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

void TMainForm::ShowLiveCm() {
    const CmTexts texts = LiveCmTexts(
        State().world, StopCm->isChecked() ? CmMark::Stopped : CmMark::Live, DecimalSeparator());
    SetText(EditVectorCm, QString::fromStdString(texts.vectorLength));
    SetText(EditSpeedCm, QString::fromStdString(texts.speed));
}

}  // namespace korvelan
