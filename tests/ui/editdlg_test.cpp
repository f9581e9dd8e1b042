// SPDX-License-Identifier: MIT
// The gravon editor: layout, reloading from the world, the grid, "&Yes", OK,
// Save As, the keyboard and the key filter of its fields.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QExposeEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/step.h"
#include "typed_numbers.h"
#include "ui/mainform_widgets.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

// Two slots are filled, 1 and 5, with different values in every field that matters, so a test can
// tell from one number which slot was loaded or written. Slot 2 holds values without being
// present. Changes a test makes to the world must come before Show(), because showing the dialog
// is what loads its fields.
class EditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        World& w = State().world;
        // The numbers after the slot are A, B, X, Y, Z, V, U and W. The copies NextX, ShownX and
        // NextV start out equal to X and V, so a later NextX[1] of 1 proves that an edit did not
        // reach them.
        PlaceGravon(w, 1, 5, 1.5L, 1, 2, 3, 0.25L, -0.5L, 0.75L);
        PlaceGravon(w, 5, 7, 1, 0.5L, 0, 0);
        // An empty slot keeps its values.
        w.A[2] = 9;
        w.X[2] = 4;
        // The L suffix matters: 0.01 has no exact binary form, and tests compare Dt with 0.01L for
        // equality, which a double literal would fail.
        w.Dt = 0.01L;
        State().names.DocumentName = "/w/Ring.gwo";
    }
    // Tests that never build a dialog pass through here too, since deleting a null pointer does
    // nothing.
    void TearDown() override {
        delete dlg;
        WindowTest::TearDown();
    }

    // The dialog is built on the first call and reused afterwards, so the chosen row and the focus
    // carry over from one showing to the next within a test. The waits are needed because focus
    // changes and key clicks only work reliably once the window is exposed and active.
    TEditDlg* Show() {
        if (!dlg) dlg = new TEditDlg;
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
        QApplication::setActiveWindow(dlg);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        return dlg;
    }

    // A mouse click on a value cell, as the user selects a slot.
    void ClickRow(int row, int col = 1) {
        // Rows and columns count from 1 here, as in Cell(column, row), where 0 is the heading. The
        // model counts from 0 and has no heading cells, so ClickRow(5) clicks model index (4, 0),
        // the A of slot 5.
        const QModelIndex index = dlg->DaonsTable->model()->index(row - 1, col - 1);
        // visualRect is in viewport coordinates; without scrolling first, the centre of a row out
        // of sight would lie outside the viewport and the click would miss it.
        dlg->DaonsTable->scrollTo(index);
        QTest::mouseClick(dlg->DaonsTable->viewport(), Qt::LeftButton, {},
                          dlg->DaonsTable->visualRect(index).center());
    }

    // Selecting everything makes the first key replace the old text. Real key clicks are sent
    // rather than calling setText, so the text goes through the field's key filter as a user's
    // typing does. Nothing reaches the world until a button is pressed.
    static void Type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // The order is that of the arguments of PlaceGravon, and BadField::field is an index into it:
    // 0 is A, 2 is X, 5 is V, 7 is W. Tests pair these fields with value arrays by position, so
    // the order must not change alone. EditDT is left out because dt belongs to the world, not to
    // a slot.
    std::vector<QLineEdit*> ValueFields() const {
        return {dlg->EditA, dlg->EditB, dlg->EditX, dlg->EditY,
                dlg->EditZ, dlg->EditV, dlg->EditU, dlg->EditW};
    }

    // Owned by the fixture: it has no parent widget and is deleted in TearDown. It stays null
    // until Show() or a test creates it, so the helpers that use it must come after that.
    TEditDlg* dlg = nullptr;
};

// The dialog is built but not shown, so this checks what construction alone sets up, before any
// values are loaded.
TEST_F(EditorTest, ControlsTabOrderAndFrame) {
    dlg = new TEditDlg;
    EXPECT_EQ(dlg->windowTitle(), " Editing of gravon's values");
    // Equal minimum and maximum sizes are what keep the user from resizing the window; the
    // absolute positions below rely on that.
    EXPECT_EQ(dlg->minimumSize(), QSize(787, 449));
    EXPECT_EQ(dlg->maximumSize(), QSize(787, 449));

    struct Place {
        QWidget* widget;
        QRect rect;
    };
    const Place places[] = {
        {dlg->EditDT, {40, 48, 121, 21}},       {dlg->EditA, {224, 48, 121, 21}},
        {dlg->EditB, {224, 80, 121, 21}},       {dlg->EditX, {224, 128, 121, 21}},
        {dlg->EditY, {224, 160, 121, 21}},      {dlg->EditZ, {224, 192, 121, 21}},
        {dlg->EditV, {224, 240, 121, 21}},      {dlg->EditU, {224, 272, 121, 21}},
        {dlg->EditW, {224, 304, 121, 21}},      {dlg->Submit, {200, 371, 75, 25}},
        {dlg->Saveas, {280, 371, 75, 25}},      {dlg->DaonsTable, {386, 2, 397, 399}},
        {dlg->EditFileName, {8, 419, 593, 24}}, {dlg->OKBtn, {623, 418, 75, 26}},
        {dlg->CancelBtn, {703, 418, 75, 26}},
    };
    for (const Place& p : places) EXPECT_EQ(p.widget->geometry(), p.rect) << p.rect.x();
    // The check box keeps its place and grows as far as its whole caption needs,
    // short of the grid.
    const QRect box = dlg->DaoTrue->geometry();
    EXPECT_EQ(box.topLeft(), QPoint(224, 344));
    EXPECT_EQ(box.height(), 17);
    EXPECT_GE(box.width(), std::max(97, dlg->DaoTrue->sizeHint().width()));
    // QRect::right() is x + width - 1. From x = 224 with the grid at 386, the box may be up to 162
    // wide: 224 + 162 - 1 = 385.
    EXPECT_LT(box.right(), dlg->DaonsTable->x());

    struct Caption {
        QLabel* label;
        const char* text;
        QPoint at;
    };
    const Caption captions[] = {
        {dlg->LGlob, "Global parametrs", {48, 8}}, {dlg->Label16, "Differential of time", {40, 32}},
        {dlg->Label15, "dt =", {16, 53}},          {dlg->Label12, "Gravon", {224, 8}},
        {dlg->NumberOfTaon, "1", {272, 5}},        {dlg->Label1, "Parametrs", {224, 32}},
        {dlg->Label2, "A =", {200, 56}},           {dlg->Label3, "B =", {200, 88}},
        {dlg->Label4, "Coordinats", {224, 112}},   {dlg->Label5, "X =", {200, 136}},
        {dlg->Label6, "Y =", {200, 168}},          {dlg->Label7, "Z =", {200, 200}},
        {dlg->Label8, "VeloCity", {224, 224}},     {dlg->Label9, "V =", {200, 248}},
        {dlg->Label10, "U =", {200, 280}},         {dlg->Label11, "W =", {200, 312}},
        {dlg->Label13, "FileName", {16, 400}},
    };
    for (const Caption& c : captions) {
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->pos(), c.at) << c.text;
    }
    EXPECT_EQ(dlg->DaoTrue->text(), "There is Gravon");
    EXPECT_EQ(dlg->Submit->text(), "&Yes");
    EXPECT_FALSE(dlg->Submit->icon().isNull());
    EXPECT_EQ(dlg->Saveas->text(), "Save As");
    EXPECT_EQ(dlg->OKBtn->text(), "OK");
    EXPECT_EQ(dlg->CancelBtn->text(), "Cancel");

    const std::vector<QWidget*> order = {
        dlg->OKBtn,  dlg->CancelBtn, dlg->DaonsTable, dlg->EditA,       dlg->EditB, dlg->EditX,
        dlg->EditY,  dlg->EditZ,     dlg->EditV,      dlg->EditU,       dlg->EditW, dlg->Submit,
        dlg->EditDT, dlg->DaoTrue,   dlg->Saveas,     dlg->EditFileName};
    std::vector<QWidget*> chain;
    QWidget* w = dlg->OKBtn;
    // The focus chain is a ring that also holds widgets Tab skips, such as labels, so those are
    // filtered out by policy. The test comes after the body because the walk starts on the widget
    // that ends it. The size limit stops the walk at 17 entries, one more than expected, so a
    // chain that is too long fails the comparison instead of running on.
    do {
        if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != dlg->OKBtn && chain.size() <= order.size());
    EXPECT_EQ(chain, order);
}

TEST_F(EditorTest, UsesTheMainWindowsFace) {
    // The fixed layout is measured for the main window's narrow sans face; a
    // wider default face would cut captions short.
    StartProgram();
    // EditDlg is the dialog the program itself creates, not the fixture's dlg. QFontInfo reports
    // the face that was really matched, where QFont would only repeat the one asked for.
    EXPECT_EQ(QFontInfo(EditDlg->font()).family().toStdString(),
              QFontInfo(form->font()).family().toStdString());
    // pixelSize() is -1 for a font sized in points, so this also requires a size in pixels, which
    // does not vary with the screen's resolution as the fixed geometry does not either.
    EXPECT_EQ(EditDlg->font().pixelSize(), 11);
}

TEST_F(EditorTest, FirstShowingEditsSlotOneAndFillsTheGrid) {
    Show();
    EXPECT_EQ(dlg->focusWidget(), dlg->OKBtn);
    EXPECT_EQ(dlg->NumberOfTaon->text(), "1");
    // Expected numbers are written with a point and passed through LocaleNumber, because the
    // dialog shows them with the decimal separator of the locale in use.
    const char* fields[] = {"5", "1.5", "1", "2", "3", "0.25", "-0.5", "0.75"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ValueFields()[i]->text(), LocaleNumber(fields[i])) << i;
    EXPECT_TRUE(dlg->DaoTrue->isChecked());
    EXPECT_EQ(dlg->EditDT->text(), LocaleNumber("0.01"));
    EXPECT_EQ(dlg->EditFileName->text(), "/w/Ring.gwo");

    const QStringList headings = {"Gravons", "A", "B", "X", "Y", "Z"};
    for (int c = 0; c <= 5; ++c) EXPECT_EQ(dlg->Cell(c, 0), headings[c]);
    for (int k = 1; k <= GravonCount; ++k) EXPECT_EQ(dlg->Cell(0, k), QString::number(k));
    const QStringList row1 = {"5", "1.5", "1", "2", "3"};
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(dlg->Cell(c, 1), LocaleNumber(row1[c - 1]));
    // Slot 2 is empty: its cells are, though it holds values.
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(dlg->Cell(c, 2), "");

    // The values of an empty slot are shown in the fields.
    ClickRow(2);
    EXPECT_EQ(dlg->NumberOfTaon->text(), "2");
    EXPECT_EQ(dlg->EditA->text(), "9");
    EXPECT_EQ(dlg->EditX->text(), "4");
    EXPECT_FALSE(dlg->DaoTrue->isChecked());
}

TEST_F(EditorTest, DoubleClickSwitchesTheGridBetweenPositionsAndVelocities) {
    Show();
    // Model index (0, 2) is slot 1, column X, the cell that Cell(3, 1) reads below.
    const QModelIndex cell = dlg->DaonsTable->model()->index(0, 2);
    QTest::mouseDClick(dlg->DaonsTable->viewport(), Qt::LeftButton, {},
                       dlg->DaonsTable->visualRect(cell).center());
    // The choice is kept in the program's state and not in the dialog.
    EXPECT_TRUE(State().editVelocities);
    const QStringList velo = {"Velo", "A", "B", "V(x)", "U(y)", "W(z)"};
    for (int c = 0; c <= 5; ++c) EXPECT_EQ(dlg->Cell(c, 0), velo[c]);
    EXPECT_EQ(dlg->Cell(3, 1), LocaleNumber("0.25"));
    EXPECT_EQ(dlg->Cell(4, 1), LocaleNumber("-0.5"));
    EXPECT_EQ(dlg->Cell(5, 1), LocaleNumber("0.75"));
    // The fields still show all eight values.
    EXPECT_EQ(dlg->EditX->text(), "1");
    EXPECT_EQ(dlg->EditV->text(), LocaleNumber("0.25"));

    // A double click on a heading switches back.
    QTest::mouseDClick(dlg->DaonsTable->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(5, 5));
    EXPECT_FALSE(State().editVelocities);
    EXPECT_EQ(dlg->Cell(0, 0), "Gravons");
    EXPECT_EQ(dlg->Cell(3, 1), "1");
}

// The editor's grid shortens numbers as the listing does.
TEST_F(EditorTest, WideNumbersInTheGridKeepTheirExponent) {
    State().world.X[1] = -1.37394146197684E-19L;
    Show();
    EXPECT_EQ(dlg->Cell(3, 1), LocaleNumber("-1.37394146197684E-19"));
    // Cell gives the full text and ShownText what fits the column. How many digits remain is left
    // open; the sign, the leading digit and the exponent must survive, since plain cutting at the
    // end would make -1.37E-19 look like a number near -1.
    const QString shown = dlg->DaonsTable->ShownText(3, 1);
    EXPECT_TRUE(shown.startsWith(LocaleNumber("-1.")) && shown.endsWith("E-19"))
        << shown.toStdString();
    EXPECT_LT(shown.size(), dlg->Cell(3, 1).size());
    EXPECT_EQ(dlg->DaonsTable->ShownText(1, 1), "5");
}

TEST_F(EditorTest, YesWritesTheSlotButNotItsCopies) {
    Show();
    ClickRow(5);
    EXPECT_EQ(dlg->NumberOfTaon->text(), "5");
    Type(dlg->EditA, "2");
    Type(dlg->EditV, LocaleNumber("-1.25"));
    // A reference to the live world, so the wait below sees the write as soon as it happens.
    const World& w = State().world;
    QTest::keyClick(dlg->EditV, Qt::Key_Y, Qt::AltModifier);
    // The accelerator presses the button with its short animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.A[5] == 2; }));
    EXPECT_EQ(w.V[5], -1.25L);
    EXPECT_EQ(w.Present[5], 1);
    EXPECT_EQ(dlg->Cell(1, 5), "2");
    // The slot was placed with V = 0, and its copy still says so although V is now -1.25.
    EXPECT_EQ(w.NextV[5], 0);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dialogs.filters.isEmpty());

    // Unchecking the box empties the slot's row; its values stay.
    dlg->DaoTrue->setChecked(false);
    dlg->Submit->click();
    EXPECT_EQ(w.Present[5], 0);
    EXPECT_EQ(w.A[5], 2);
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(dlg->Cell(c, 5), "");
}

TEST_F(EditorTest, ChoosingAnotherRowDropsWhatWasTyped) {
    Show();
    ClickRow(5);
    Type(dlg->EditA, "123");
    ClickRow(1, 4);
    EXPECT_EQ(dlg->NumberOfTaon->text(), "1");
    EXPECT_EQ(dlg->EditA->text(), "5");
    // Keyboard moves of the current cell choose a slot too.
    dlg->DaonsTable->setFocus();
    QTest::keyClick(dlg->DaonsTable, Qt::Key_Down);
    EXPECT_EQ(dlg->CurrentRow(), 2);
    EXPECT_EQ(dlg->NumberOfTaon->text(), "2");
    EXPECT_EQ(dlg->EditA->text(), "9");
    // Slot 5 still has the A it was placed with: moving to another row reloads the fields and
    // writes nothing back, so the typed 123 is gone.
    EXPECT_EQ(State().world.A[5], 7);
}

struct BadField {
    const char* name;
    int field;  // 0..7: A..W
};

class EditorBadField : public EditorTest, public ::testing::WithParamInterface<BadField> {};

// The fields are converted and stored one by one from A to W, and the first bad one ends the work.
// With X bad (index 2), A and B become 10 and 11, X stays 0.5 and the rest stay 0. The check box
// and the grid come after the fields, so neither takes effect.
TEST_P(EditorBadField, StopsThereKeepingTheValuesBeforeIt) {
    Show();
    ClickRow(5);
    const std::vector<QLineEdit*> fields = ValueFields();
    for (int i = 0; i < 8; ++i) Type(fields[i], QString::number(10 + i));
    const QString foreign = ForeignNumber("1.5");  // not the locale's separator
    // The key filter accepts both comma and point, so the wrong separator can be typed and is only
    // refused when the text is converted.
    Type(fields[GetParam().field], foreign);
    dlg->DaoTrue->setChecked(false);
    dlg->Submit->click();
    EXPECT_EQ(dialogs.errors,
              QStringList{"'" + foreign + "' is not a valid floating point value."});

    const World& w = State().world;
    const Extended80* slot[] = {w.A, w.B, w.X, w.Y, w.Z, w.V, w.U, w.W};
    const Extended80 before[] = {7, 1, 0.5L, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // Fields before the bad one hold the typed 10 + i; the bad one and those after it keep the
        // values from SetUp.
        EXPECT_EQ(slot[i][5], i < GetParam().field ? 10 + i : before[i]) << i;
    }
    EXPECT_EQ(w.Present[5], 1);
    EXPECT_EQ(dlg->Cell(1, 5), "7");  // the grid is not refilled
}

INSTANTIATE_TEST_SUITE_P(Fields, EditorBadField,
                         ::testing::Values(BadField{"A", 0}, BadField{"X", 2}, BadField{"W", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// The filter looks at single characters and not at the number as a whole: "12,-." is no number but
// may stand in the field, and "&Yes" or OK judges it later. The letter E is dropped as well, so an
// exponent cannot be typed. Backspace still has to work.
TEST_F(EditorTest, NumericFieldsTakeOnlyDigitsSeparatorsAndMinus) {
    Show();
    QApplication::clipboard()->setText("99");
    std::vector<QLineEdit*> fields = ValueFields();
    fields.push_back(dlg->EditDT);
    for (QLineEdit* field : fields) {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, "1a2,-.x E");
        EXPECT_EQ(field->text(), "12,-.") << field->x() << "," << field->y();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "12,-");
    }
}

TEST_F(EditorTest, EnterPressesOkUnlessYesHasTheFocus) {
    Show();
    // From "&Yes" itself: "&Yes" writes the slot and the dialog stays.
    Type(dlg->EditA, "8");
    dlg->Submit->setFocus();
    QTest::keyClick(dlg->Submit, Qt::Key_Return);
    EXPECT_EQ(State().world.A[1], 8);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dialogs.filters.isEmpty());

    // From a field, the check box or the grid: OK with its save dialog.
    QWidget* const from[] = {dlg->EditA, dlg->EditDT, dlg->DaoTrue, dlg->DaonsTable};
    for (QWidget* widget : from) {
        // The previous pass closed the dialog, so each pass opens it again, which also reloads A
        // as 8.
        Show();
        Type(dlg->EditA, "6");
        widget->setFocus();
        dialogs.filters.clear();
        QTest::keyClick(widget, Qt::Key_Return);
        EXPECT_EQ(dialogs.filters, QStringList{"Taons files (*.gwo)|*.gwo"});
        EXPECT_EQ(dialogs.suffixes.last(), "gwo");
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    }
    // OK does not write the slot's fields: the 6 typed in each pass is lost and A keeps what
    // "&Yes" stored. No answer was queued for the save dialog, so it counts as cancelled and no
    // start file appears.
    EXPECT_EQ(State().world.A[1], 8);
    EXPECT_FALSE(std::filesystem::exists(StartFilePath()));
}

TEST_F(EditorTest, OkSavesTheWorldAndMakesItTheStartWorld) {
    World& w = State().world;
    w.NextX[2] = 77;  // an empty slot's copies are left alone
    Show();
    ClickRow(5);
    Type(dlg->EditX, "3");
    // The slot has to be written with "&Yes" first, since OK takes only dt from the fields.
    dlg->Submit->click();
    Type(dlg->EditDT, LocaleNumber("0.5"));
    const std::string name = Path("saved.gwo");
    dialogs.saveAnswers = {QString::fromStdString(name)};
    dlg->OKBtn->click();

    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(w.Dt, 0.5L);
    EXPECT_EQ(FileBytes(name), Packed(w));
    // The start file holds the bare name of the world file, with no line end after it.
    EXPECT_EQ(FileBytes(StartFilePath()), name);
    EXPECT_EQ(State().names.DocumentName, name);
    EXPECT_EQ(State().names.StartName, name);
    EXPECT_EQ(w.NextX[5], 3);
    EXPECT_EQ(w.ShownX[5], 3);
    EXPECT_EQ(w.NextX[2], 77);
    // The name field is not updated by OK.
    EXPECT_EQ(dlg->EditFileName->text(), "/w/Ring.gwo");
}

// The faults stand in the order in which OK meets them: the save dialog, the conversion of dt,
// writing the world, writing the start file. The later the fault, the more has already been done,
// and none of it is undone.
enum class OkFault { Cancelled, BadDt, MissingFolder, StartFileBlocked };

struct OkCase {
    const char* name;
    OkFault fault;
    const char* error;  // nullptr: no message
    bool worldFileWritten;
    bool named;  // DocumentName and StartName take the chosen name
};

class EditorOkFault : public EditorTest, public ::testing::WithParamInterface<OkCase> {};

// A failure does not keep the dialog open: in each of these cases it closes as accepted, and only
// the message and the half-done state show what went wrong.
TEST_P(EditorOkFault, ClosesWithOkAndStopsAtTheFailingStep) {
    const OkCase& c = GetParam();
    Show();
    Type(dlg->EditX, "6");
    dlg->Submit->click();
    Type(dlg->EditDT, c.fault == OkFault::BadDt ? ForeignNumber("1.5") : LocaleNumber("0.5"));
    std::string name = Path("w.gwo");
    if (c.fault == OkFault::MissingFolder) name = Path("no/such/folder/w.gwo");
    if (c.fault == OkFault::StartFileBlocked) {
        // The start file's folder would have to be made inside a plain file.
        WriteTextFile(Path("blocker"), "x");
        ::setenv("XDG_STATE_HOME", Path("blocker").c_str(), 1);
    }
    // With no answer queued, the save dialog behaves as if the user had cancelled it.
    if (c.fault != OkFault::Cancelled) dialogs.saveAnswers = {QString::fromStdString(name)};

    dlg->OKBtn->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // %1: the text typed into the dt field.
    const QString error = QString(c.error).replace("%1", ForeignNumber("1.5"));
    // Without a message the list itself must be empty; a list holding one empty string would mean
    // that an empty message was shown.
    EXPECT_EQ(dialogs.errors, c.error ? QStringList{error} : QStringList{});
    EXPECT_EQ(std::filesystem::exists(name), c.worldFileWritten);
    const std::string expected = c.named ? name : "/w/Ring.gwo";
    EXPECT_EQ(State().names.DocumentName, expected);
    // The copies follow only when every step before them succeeded.
    EXPECT_EQ(State().world.NextX[1], 1);
    // dt is stored once a name was chosen and the text converted, before any file is written. A
    // missing folder therefore still leaves 0.5 in the world, while a cancelled dialog leaves
    // 0.01.
    EXPECT_EQ(State().world.Dt,
              c.fault == OkFault::Cancelled || c.fault == OkFault::BadDt ? 0.01L : 0.5L);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EditorOkFault,
    ::testing::Values(
        OkCase{"SaveDialogCancelled", OkFault::Cancelled, nullptr, false, false},
        OkCase{"BadDt", OkFault::BadDt, "'%1' is not a valid floating point value.", false, false},
        OkCase{"TargetInMissingFolder", OkFault::MissingFolder, "Invalid filename.", false, false},
        OkCase{"StartFileCannotBeWritten", OkFault::StartFileBlocked, "Invalid filename.", true,
               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SaveAsWritesTheFileAndLeavesNamesAndCopiesAlone) {
    Show();
    dlg->Saveas->click();  // cancelled: nothing at all
    EXPECT_EQ(dlg->EditFileName->text(), "/w/Ring.gwo");

    Type(dlg->EditX, "6");
    dlg->Submit->click();
    Type(dlg->EditDT, LocaleNumber("0.125"));
    const std::string name = Path("copy.gwo");
    // The old file is as long as a world record and holds other bytes, so the full comparison
    // below shows that its contents were replaced.
    WriteTextFile(name, std::string(kWorldRecordSize, 'o'));  // an older world
    dialogs.saveAnswers = {QString::fromStdString(name)};
    dlg->Saveas->click();

    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->EditFileName->text().toStdString(), name);
    // Save As takes dt from its field just as OK does, though it does not close the dialog.
    EXPECT_EQ(State().world.Dt, 0.125L);
    EXPECT_EQ(FileBytes(name), Packed(State().world));
    EXPECT_EQ(State().names.DocumentName, "/w/Ring.gwo");
    EXPECT_EQ(State().names.StartName, "");
    EXPECT_FALSE(std::filesystem::exists(StartFilePath()));
    EXPECT_EQ(State().world.NextX[1], 1);
    // Two entries: the first request, which was cancelled, and the second, which was answered.
    EXPECT_EQ(dialogs.filters,
              (QStringList{"Taons files (*.gwo)|*.gwo", "Taons files (*.gwo)|*.gwo"}));
}

TEST_F(EditorTest, CancelEscapeAndTheCloseBoxReject) {
    const std::function<void(TEditDlg*)> ways[] = {
        [](TEditDlg* d) { d->CancelBtn->click(); },
        [](TEditDlg* d) { QTest::keyClick(d->EditA, Qt::Key_Escape); },
        [](TEditDlg* d) { d->close(); },
    };
    for (const auto& way : ways) {
        Show();
        // Rejected is 0, which is also a new dialog's result. Setting Accepted first makes sure
        // that the value checked below comes from the way of closing under test.
        dlg->setResult(QDialog::Accepted);
        way(dlg);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
    }
}

TEST_F(EditorTest, YesThenCancelLosesTheEditedMotionAtTheNextStep) {
    World& w = State().world;
    w.Present[5] = 0;  // slot 1 alone feels no force
    Show();
    Type(dlg->EditX, "-2");
    Type(dlg->EditV, "3");
    dlg->Submit->click();
    dlg->CancelBtn->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(w.X[1], -2);
    EXPECT_EQ(w.V[1], 3);
    // Only OK brings the copies up to date, so after Cancel they still hold the position and
    // velocity from before the edit.
    EXPECT_EQ(w.NextX[1], 1);
    EXPECT_EQ(w.ShownX[1], 1);
    EXPECT_EQ(w.NextV[1], 0.25L);

    // The step moves slot 1 on from its old copies: the edited motion is lost.
    Step(w, StepSettings{});
    EXPECT_EQ(w.V[1], 0.25L);
    // The old position 1 plus the old velocity 0.25 times dt 0.01 gives 1.0025. Had the edit
    // counted, the result would be -2 + 3 * 0.01 = -1.97.
    EXPECT_EQ(w.X[1], 1 + 0.25L * 0.01L);
}

TEST_F(EditorTest, EachShowingReloadsButKeepsRowAndFocus) {
    Show();
    ClickRow(5);
    Type(dlg->EditB, "9");
    dlg->reject();
    // Changed while the dialog is hidden, so the new values can only appear if the next showing
    // reads the world again.
    State().world.B[5] = 4;
    State().world.Dt = 2;
    State().names.DocumentName = "/w/Other.gwo";

    Show();
    EXPECT_EQ(dlg->NumberOfTaon->text(), "5");
    EXPECT_EQ(dlg->EditB->text(), "4");
    EXPECT_EQ(dlg->EditDT->text(), "2");
    EXPECT_EQ(dlg->EditFileName->text(), "/w/Other.gwo");
    EXPECT_EQ(dlg->focusWidget(), dlg->EditB);

    // Our own repaints keep what is being typed; a system repaint (the window
    // uncovered) reloads the world's values.
    Type(dlg->EditB, "12");
    dlg->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->EditB->text(), "12");
    // The event is sent to the native window's handle, where the window system would deliver it;
    // repaint() above never takes that path, which is how the dialog can tell the two apart.
    QExposeEvent expose(QRegion(dlg->rect()));
    QCoreApplication::sendEvent(dlg->windowHandle(), &expose);
    EXPECT_EQ(dlg->EditB->text(), "4");
}

}  // namespace
}  // namespace korvelan::testing
