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
#include "documents/listing.h"
#include "documents/session.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/mainform_widgets.h"
#include "ui/numeric_key_filter.h"
#include "ui/program_state.h"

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

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A heading label: navy, 13 pixels high.
QLabel* MakeHeading(QWidget* parent, const QString& text, int left, int top) {
    QLabel* label = MakeLabel(parent, text, left, top);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    label->setPalette(palette);
    label->adjustSize();
    return label;
}

QLineEdit* MakeField(QWidget* parent, const QString& text, int left, int top, int width = 121,
                     int height = 21) {
    auto* field = new QLineEdit(text, parent);
    field->setGeometry(left, top, width, height);
    return field;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, int left, int top, int width,
                        int height) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(left, top, width, height);
    return button;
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
    LGlob = MakeHeading(this, "Global parametrs", 48, 8);
    Label16 = MakeLabel(this, "Differential of time", 40, 32);
    Label15 = MakeLabel(this, "dt =", 16, 53);
    EditDT = MakeField(this, "0,01", 40, 48);
    Label12 = MakeHeading(this, "Gravon", 224, 8);
    NumberOfTaon = MakeLabel(this, "1", 272, 5);
    {
        QFont font = NumberOfTaon->font();
        font.setPixelSize(16);
        font.setBold(true);
        NumberOfTaon->setFont(font);
        NumberOfTaon->setMinimumWidth(24);
        NumberOfTaon->adjustSize();
    }
    Label1 = MakeLabel(this, "Parametrs", 224, 32);
    Label2 = MakeLabel(this, "A =", 200, 56);
    EditA = MakeField(this, "0", 224, 48);
    Label3 = MakeLabel(this, "B =", 200, 88);
    EditB = MakeField(this, "0", 224, 80);
    Label4 = MakeLabel(this, "Coordinats", 224, 112);
    Label5 = MakeLabel(this, "X =", 200, 136);
    EditX = MakeField(this, "0", 224, 128);
    Label6 = MakeLabel(this, "Y =", 200, 168);
    EditY = MakeField(this, "0", 224, 160);
    Label7 = MakeLabel(this, "Z =", 200, 200);
    EditZ = MakeField(this, "0", 224, 192);
    Label8 = MakeLabel(this, "VeloCity", 224, 224);
    Label9 = MakeLabel(this, "V =", 200, 248);
    EditV = MakeField(this, "0", 224, 240);
    Label10 = MakeLabel(this, "U =", 200, 280);
    EditU = MakeField(this, "0", 224, 272);
    Label11 = MakeLabel(this, "W =", 200, 312);
    EditW = MakeField(this, "0", 224, 304);

    DaoTrue = new QCheckBox("There is Gravon", this);
    // This style's box and gap are wider than the classic ones: the check box
    // grows to the right (into free space) so "There is Gravon" is not cut.
    DaoTrue->setGeometry(224, 344, std::max(97, DaoTrue->sizeHint().width()), 17);

    Submit = MakeButton(this, "&Yes", 200, 371, 75, 25);
    Submit->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    Saveas = MakeButton(this, "Save As", 280, 371, 75, 25);

    DaonsTable = new TStringGrid(this);
    DaonsTable->setGeometry(386, 2, 397, 399);
    DaonsTable->SetDefaultColWidth(kColumnWidth);
    DaonsTable->SetDefaultRowHeight(kRowHeight);
    DaonsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DaonsTable->setTabKeyNavigation(false);
    // The headings select nothing; only value cells become current.
    DaonsTable->horizontalHeader()->setSectionsClickable(false);
    DaonsTable->verticalHeader()->setSectionsClickable(false);

    Label13 = MakeHeading(this, "FileName", 16, 400);
    EditFileName = MakeField(this, "EditFileName", 8, 419, 593, 24);
    {
        QFont font = EditFileName->font();
        font.setPixelSize(13);
        font.setBold(true);
        EditFileName->setFont(font);
        QPalette palette = EditFileName->palette();
        palette.setColor(QPalette::Text, Qt::blue);
        EditFileName->setPalette(palette);
    }

    OKBtn = MakeButton(this, "OK", 623, 418, 75, 26);
    CancelBtn = MakeButton(this, "Cancel", 703, 418, 75, 26);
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
    EditFileName->setText(QString::fromStdString(State().names.DocumentName));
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
    return CurrentDialogs().saveFileName(this, kSaveFilter, kDefaultExtension);
}

void TEditDlg::OKBtnClick() {
    // OK closes the dialog with OK whatever happens here, also when the save
    // dialog is cancelled or a step fails; New relies on that result.
    try {
        const QString name = AskSaveName();
        if (!name.isEmpty()) {
            Session session = CurrentSession();
            const std::optional<IOError> startFileFailure =
                SaveEditedWorld(session, name.toStdString(), Parse(EditDT));
            if (startFileFailure) throw *startFileFailure;
        }
    } catch (...) {
        done(Accepted);
        throw;
    }
    done(Accepted);
}

void TEditDlg::SaveasClick() {
    const QString name = AskSaveName();
    if (name.isEmpty()) return;
    EditFileName->setText(name);
    Session session = CurrentSession();
    SaveWorldCopy(session, name.toStdString(), Parse(EditDT));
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
