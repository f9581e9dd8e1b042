// SPDX-License-Identifier: MIT
// The gravon editor dialog.
#include "ui/editdlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "core/number_text.h"
#include "documents/session.h"
#include "ui/application.h"
#include "ui/control_table.h"
#include "ui/dialogs.h"
#include "ui/file_names.h"
#include "ui/fonts.h"
#include "ui/locale_numbers.h"
#include "ui/mainform_widgets.h"
#include "ui/numeric_key_filter.h"
#include "ui/program_state.h"
#include "ui/world_files.h"
#include "view/grid_cells.h"

namespace korvelan {
namespace {

constexpr int kColumnWidth = 60;
constexpr int kRowHeight = 18;
const QColor kNavy(0, 0, 128);
const char* const kSaveFilter = "Taons files (*.gwo)|*.gwo";
const char* const kDefaultExtension = "gwo";

Extended80 Parse(const QLineEdit* field) {
    return NumberValue(field->text());
}

}  // namespace

TEditDlg::TEditDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral(" Editing of gravon's values"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(787, 449);
    setFont(SansFont(11));
    setModal(true);
    BuildControls();
    SetTabOrder();
    SetCurrentRow(1);   // the current cell starts at column 1, row 1
    OKBtn->setFocus();  // the first showing starts on OK
}

void TEditDlg::BuildControls() {
    // Fields are 121 x 21 unless the table says otherwise.
    const auto field = [](int left, int top) { return QRect(left, top, 121, 21); };
    const auto at = [](int left, int top) { return QRect(left, top, 0, 0); };
    MakeControls(this, {
                           Place(LGlob, "LGlob", "Global parametrs", at(48, 8)),
                           Place(Label16, "Label16", "Differential of time", at(40, 32)),
                           Place(Label15, "Label15", "dt =", at(16, 53)),
                           Place(EditDT, "EditDT", "0,01", field(40, 48)),
                           Place(Label12, "Label12", "Gravon", at(224, 8)),
                           Place(NumberOfTaon, "NumberOfTaon", "1", at(272, 5)),
                           Place(Label1, "Label1", "Parametrs", at(224, 32)),
                           Place(Label2, "Label2", "A =", at(200, 56)),
                           Place(EditA, "EditA", "0", field(224, 48)),
                           Place(Label3, "Label3", "B =", at(200, 88)),
                           Place(EditB, "EditB", "0", field(224, 80)),
                           Place(Label4, "Label4", "Coordinats", at(224, 112)),
                           Place(Label5, "Label5", "X =", at(200, 136)),
                           Place(EditX, "EditX", "0", field(224, 128)),
                           Place(Label6, "Label6", "Y =", at(200, 168)),
                           Place(EditY, "EditY", "0", field(224, 160)),
                           Place(Label7, "Label7", "Z =", at(200, 200)),
                           Place(EditZ, "EditZ", "0", field(224, 192)),
                           Place(Label8, "Label8", "VeloCity", at(224, 224)),
                           Place(Label9, "Label9", "V =", at(200, 248)),
                           Place(EditV, "EditV", "0", field(224, 240)),
                           Place(Label10, "Label10", "U =", at(200, 280)),
                           Place(EditU, "EditU", "0", field(224, 272)),
                           Place(Label11, "Label11", "W =", at(200, 312)),
                           Place(EditW, "EditW", "0", field(224, 304)),
                           Place(DaoTrue, "DaoTrue", "There is Gravon", {224, 344, 97, 17}),
                           Place(Submit, "Submit", "&Yes", {200, 371, 75, 25}),
                           Place(Saveas, "Saveas", "Save As", {280, 371, 75, 25}),
                       });

    DaonsTable = new TStringGrid(this);
    DaonsTable->setObjectName("DaonsTable");
    DaonsTable->setGeometry(386, 2, 397, 399);
    DaonsTable->SetDefaultColWidth(kColumnWidth);
    DaonsTable->SetDefaultRowHeight(kRowHeight);
    DaonsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DaonsTable->setTabKeyNavigation(false);
    // The headings select nothing; only value cells become current.
    DaonsTable->horizontalHeader()->setSectionsClickable(false);
    DaonsTable->verticalHeader()->setSectionsClickable(false);

    MakeControls(this, {
                           Place(Label13, "Label13", "FileName", at(16, 400)),
                           Place(EditFileName, "EditFileName", "EditFileName", {8, 419, 593, 24}),
                           Place(OKBtn, "OKBtn", "OK", {623, 418, 75, 26}),
                           Place(CancelBtn, "CancelBtn", "Cancel", {703, 418, 75, 26}),
                       });

    // Headings: navy, 13 pixels high.
    for (QLabel* heading : {LGlob, Label12, Label13}) {
        QFont font = heading->font();
        font.setPixelSize(13);
        heading->setFont(font);
        QPalette palette = heading->palette();
        palette.setColor(QPalette::WindowText, kNavy);
        heading->setPalette(palette);
        heading->adjustSize();
    }
    {
        QFont font = NumberOfTaon->font();
        font.setPixelSize(16);
        font.setBold(true);
        NumberOfTaon->setFont(font);
        NumberOfTaon->setMinimumWidth(24);
        NumberOfTaon->adjustSize();
    }
    // This style's box and gap are wider than the classic ones: the check box
    // grows to the right (into free space) so "There is Gravon" is not cut.
    DaoTrue->resize(std::max(97, DaoTrue->sizeHint().width()), 17);
    Submit->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    {
        QFont font = EditFileName->font();
        font.setPixelSize(13);
        font.setBold(true);
        EditFileName->setFont(font);
        QPalette palette = EditFileName->palette();
        palette.setColor(QPalette::Text, Qt::blue);
        EditFileName->setPalette(palette);
    }
    // Enter presses OK from the fields, the check box and the grid; a focused
    // button (auto-default) takes Enter itself, so "&Yes" presses "&Yes".
    OKBtn->setDefault(true);

    for (QLineEdit* field : {EditA, EditB, EditX, EditY, EditZ, EditV, EditU, EditW, EditDT}) {
        NumericKeyFilter::Install(field);
    }

    // Every handler runs guarded: a failure ends it with the error box.
    auto on = [this](void (TEditDlg::*handler)()) {
        return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(DaonsTable, &TStringGrid::clicked, this, on(&TEditDlg::DaonsTableClick));
    connect(DaonsTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) Guarded([this] { DaonsTableClick(); });
            });
    connect(DaonsTable, &TStringGrid::gridDoubleClicked, this, on(&TEditDlg::DaonsTableDblClick));
    connect(Submit, &QPushButton::clicked, this, on(&TEditDlg::SubmitClick));
    connect(Saveas, &QPushButton::clicked, this, on(&TEditDlg::SaveasClick));
    connect(OKBtn, &QPushButton::clicked, this, on(&TEditDlg::OKBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TEditDlg::SetTabOrder() {
    QWidget* order[] = {OKBtn,  CancelBtn, DaonsTable, EditA,       EditB, EditX,
                        EditY,  EditZ,     EditV,      EditU,       EditW, Submit,
                        EditDT, DaoTrue,   Saveas,     EditFileName};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    for (QLabel* label : findChildren<QLabel*>()) label->setFocusPolicy(Qt::NoFocus);
}

QString TEditDlg::Cell(int col, int row) const {
    return DaonsTable->Cells(col, row);
}

int TEditDlg::CurrentRow() const {
    return DaonsTable->currentIndex().row() + 1;
}

void TEditDlg::SetCurrentRow(int row) {
    DaonsTable->setCurrentIndex(DaonsTable->model()->index(row - 1, 0));
}

void TEditDlg::FormPaint() {
    // The save dialog is open over us: a repaint now must not wipe what was
    // typed, which OK and Save As have yet to use.
    if (askingSaveName_) return;
    EditFileName->setText(FileNameFromBytes(State().names.DocumentName));
    ShowGravon(CurrentRow());
    EditDT->setText(NumberText(State().world.Dt));
    FillEditorGrid();
}

void TEditDlg::ShowGravon(int r) {
    const World& w = State().world;
    NumberOfTaon->setText(QString::number(r));
    NumberOfTaon->adjustSize();
    // Empty slots show their values too: they are kept and can be edited.
    EditA->setText(NumberText(w.A[r]));
    EditB->setText(NumberText(w.B[r]));
    EditX->setText(NumberText(w.X[r]));
    EditY->setText(NumberText(w.Y[r]));
    EditZ->setText(NumberText(w.Z[r]));
    EditV->setText(NumberText(w.V[r]));
    EditU->setText(NumberText(w.U[r]));
    EditW->setText(NumberText(w.W[r]));
    DaoTrue->setChecked(w.Present[r] != 0);
}

void TEditDlg::FillEditorGrid() {
    DaonsTable->SetLayout(ListingLayout(State().world, GridKind::Editor, State().editVelocities),
                          DecimalSeparator());
    DaonsTable->Present();
}

void TEditDlg::DaonsTableClick() {
    ShowGravon(CurrentRow());
    FillEditorGrid();
}

void TEditDlg::DaonsTableDblClick() {
    State().editVelocities = !State().editVelocities;
    FillEditorGrid();
}

void TEditDlg::SubmitClick() {
    World& w = State().world;
    const int n = ParseInteger(NumberOfTaon->text().toStdString());
    // Each value is stored right after its conversion: a bad text stops here with
    // the fields before it already written.
    w.A[n] = Parse(EditA);
    w.B[n] = Parse(EditB);
    w.X[n] = Parse(EditX);
    w.Y[n] = Parse(EditY);
    w.Z[n] = Parse(EditZ);
    w.V[n] = Parse(EditV);
    w.U[n] = Parse(EditU);
    w.W[n] = Parse(EditW);
    w.Present[n] = DaoTrue->isChecked() ? 1 : 0;
    FillEditorGrid();
}

QString TEditDlg::AskSaveName() {
    askingSaveName_ = true;
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{askingSaveName_};
    // Starts where the name field points, with its file name proposed.
    const QString name = CurrentDialogs().saveFileNameFrom(this, kSaveFilter, kDefaultExtension,
                                                           EditFileName->text());
    if (name.isEmpty() || !MayReplaceWithWorld(this, name)) return {};
    return name;
}

void TEditDlg::OKBtnClick() {
    // OK closes the dialog with OK whatever happens here, also when the save
    // dialog is cancelled or a step fails; New relies on that result.
    okSavedWorld_ = false;
    try {
        // The dt typed when OK was pressed, read before anything can repaint.
        const Extended80 dt = Parse(EditDT);
        const QString name = AskSaveName();
        if (!name.isEmpty()) {
            const std::optional<IOError> startFileFailure = About(FileNameBytes(name), [&] {
                return SaveEditedWorld(CurrentSession(), FileNameBytes(name), dt);
            });
            okSavedWorld_ = true;
            if (startFileFailure) throw *startFileFailure;
        }
    } catch (...) {
        done(Accepted);
        throw;
    }
    done(Accepted);
}

void TEditDlg::SaveasClick() {
    const Extended80 dt = Parse(EditDT);
    const QString name = AskSaveName();
    if (name.isEmpty()) return;
    EditFileName->setText(name);
    About(FileNameBytes(name), [&] { SaveWorldCopy(CurrentSession(), FileNameBytes(name), dt); });
}

void TEditDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    if (!watchingExpose_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watchingExpose_ = true;
    }
    if (lastFocus_) lastFocus_->setFocus();
    FormPaint();
}

void TEditDlg::hideEvent(QHideEvent* event) {
    if (QWidget* focus = focusWidget()) lastFocus_ = focus;
    QDialog::hideEvent(event);
}

bool TEditDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        // The system asks for a repaint (first showing, or uncovered by another
        // window): reload from the world. Repaints of our own, such as those
        // caused by typing, do not come this way, so typing is not wiped.
        if (windowHandle()->isExposed()) FormPaint();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace korvelan
