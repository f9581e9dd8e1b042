// SPDX-License-Identifier: MIT
// The listing's texts and its two modes, and the centre-of-mass controls:
// the live display, StopReset, OnlyReset and the calculation from the listing.
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <cmath>

#include "core/number_text.h"
#include "typed_numbers.h"
#include "ui/mainform_widgets.h"
#include "ui_fixture.h"
#include "view/grid_cells.h"

namespace korvelan::testing {
namespace {

class ListingTest : public WindowTest {
protected:
    QStringList Row(int row) {
        QStringList cells;
        for (int col = 0; col < 6; ++col) cells << form->ListingCell(col, row);
        return cells;
    }
    void DoubleClickGrid() {
        QTest::mouseDClick(form->DaonsTable->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    }
};

TEST_F(ListingTest, ShowsNumbersInTheGeneralFormatAndEmptySlotsEmpty) {
    World world;
    PlaceGravon(world, 1, 0.00001L, 0.0001L, 1e15L, -1.5e20L, 0.5L, 0.25L, -2, 1e-5L);
    PlaceGravon(world, 3, 7, 8, 9, 10, 11);
    world.Present[3] = 0;  // values kept, slot empty
    world.AnnihilationOn = 2;
    StartWith(world);
    StartProgram();

    EXPECT_EQ(Row(0), (QStringList{"=A= true", "A", "B", "X", "Y", "Z"}));
    EXPECT_EQ(Row(1), LocaleNumbers({"1", "1E-5", "0.0001", "1E15", "-1.5E20", "0.5"}));
    EXPECT_EQ(Row(3), (QStringList{"3", "", "", "", "", ""}));

    DoubleClickGrid();
    EXPECT_TRUE(State().listVelocities);
    EXPECT_EQ(Row(0), (QStringList{"=A= true", "A", "B", "u(x)", "u(y)", "u(z)"}));
    EXPECT_EQ(Row(1), LocaleNumbers({"1", "1E-5", "0.0001", "0.25", "-2", "1E-5"}));

    // A double click on the headings switches too.
    QTest::mouseDClick(form->DaonsTable->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(10, 5));
    EXPECT_EQ(Row(0), (QStringList{"=A= true", "A", "B", "X", "Y", "Z"}));
}

// A number wider than its cell shows the digits that fit and its exponent,
// never a cut text; the full text is the cell's tooltip.
TEST_F(ListingTest, WideNumbersKeepTheirExponentAndShowTheFullTextAsTooltip) {
    World world;
    PlaceGravon(world, 1, 2.5L, 1, -1.37394146197684E-19L, 1.0L / 3, 0);
    StartWith(world);
    StartProgram();
    TStringGrid* grid = form->DaonsTable;
    const QString full = LocaleNumber("-1.37394146197684E-19");
    ASSERT_EQ(form->ListingCell(3, 1), full);  // the calculation reads the full text

    const QString shown = grid->ShownText(3, 1);
    EXPECT_NE(shown, full);
    EXPECT_TRUE(shown.startsWith(LocaleNumber("-1."))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("E-19")) << shown.toStdString();
    const Extended80 value = ParseFloat(shown.toStdString(), LocaleSeparatorChar());
    EXPECT_LT(std::fabs(value / -1.37394146197684E-19L - 1), 0.05L);
    const QRect cell = grid->visualRect(grid->model()->index(0, 2));
    EXPECT_LE(grid->fontMetrics().horizontalAdvance(shown), cell.width());
    // Short numbers are shown whole.
    EXPECT_EQ(grid->ShownText(1, 1), LocaleNumber("2.5"));
    // Plain numbers lose their last digits, rounded.
    const QString third = grid->ShownText(4, 1);
    EXPECT_TRUE(third.startsWith(LocaleNumber("0.333"))) << third.toStdString();
    EXPECT_LT(third.size(), form->ListingCell(4, 1).size());

    // The tooltip of a shortened cell is its full text; a whole one has none.
    const auto tooltipAt = [&](int column) {
        const QPoint centre = grid->visualRect(grid->model()->index(0, column - 1)).center();
        QHelpEvent help(QEvent::ToolTip, centre, grid->viewport()->mapToGlobal(centre));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipAt(1), QString());
    EXPECT_EQ(tooltipAt(3), full);

    // A wider column shows the whole text again.
    grid->SetDefaultColWidth(300);
    EXPECT_EQ(grid->ShownText(3, 1), full);
}

// A string grid has no type-to-search: keys typed into it leave the selection alone.
TEST_F(ListingTest, TypingIntoTheGridDoesNotMoveTheSelection) {
    World world;
    PlaceGravon(world, 1, 1, 1, 1, 1, 1);
    PlaceGravon(world, 5, 7, 1, 1, 1, 1);  // A of slot 5 starts with "7"
    StartWith(world);
    StartProgram();
    TStringGrid* grid = form->DaonsTable;
    const QModelIndex start = grid->model()->index(0, 0);  // slot 1's A
    grid->setFocus();
    grid->setCurrentIndex(start);
    QTest::keyClicks(grid, "7");
    EXPECT_EQ(grid->currentIndex().row(), start.row());
    EXPECT_EQ(grid->currentIndex().column(), start.column());
}

TEST_F(ListingTest, RunningListingMatchesTheListingTextsCellForCell) {
    World world;
    world.Dt = 0.01L;
    for (GravonIndex k = 1; k <= GravonCount; k += 3) {
        PlaceGravon(world, k, 0.5L + k, 1 + k / 7.0L, k * 0.37L - 9, k / 3.0L, -k * 0.01L,
                    k * 1e-6L, -k * 3.0L, 1e17L / k);
    }
    world.AnnihilationOn = 1;
    world.AnnihilationDistance = 1e-9L;
    StartWith(world);
    StartProgram();
    QTest::mouseClick(form->ShowList, Qt::LeftButton);
    for (bool velocities : {false, true}) {
        RunPasses(2);
        const ListingGrid expected = ListingCells(State().world, velocities, LocaleSeparatorChar());
        for (int row = 0; row <= GravonCount; ++row) {
            for (int col = 0; col < 6; ++col) {
                EXPECT_EQ(form->ListingCell(col, row).toStdString(), expected[row][col])
                    << "row " << row << " column " << col;
            }
        }
        DoubleClickGrid();
    }
}

TEST_F(ListingTest, FollowsTheRunOnlyWithShowListing) {
    World world;
    world.Dt = 0.5L;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0, 1);
    StartWith(world);
    StartProgram();
    // During the run the listing keeps its last fill; once the run ends it
    // shows the world that is there (it used to stay at the start).
    QStringList during;
    RunPasses(2, [&](int) { during << form->ListingCell(3, 1); });
    EXPECT_EQ(during, (QStringList{"0", "0"}));
    EXPECT_EQ(form->ListingCell(3, 1), "1");
    QTest::mouseClick(form->ShowList, Qt::LeftButton);
    during.clear();
    RunPasses(1, [&](int) { during << form->ListingCell(3, 1); });
    EXPECT_EQ(during, QStringList{LocaleNumber("1.5")});
    EXPECT_EQ(form->ListingCell(3, 1), LocaleNumber("1.5"));
}

TEST_F(ListingTest, CheckingShowListingAndEveryEndOfARunRefillTheListing) {
    World world;
    world.Dt = 0.5L;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0, 1);
    StartWith(world);
    StartProgram();
    const struct {
        const char* end;
        std::function<void()> make;
        const char* x;
    } ends[] = {
        {"Run Passes",
         [&] {
             dialogs.textAnswers = {"3"};
             form->RunPasses1->trigger();
         },
         "1.5"},
        {"Single Pass", [&] { form->SinglePass1->trigger(); }, "2"},
        {"Stop", [&] { RunPasses(2); }, "3"},
    };
    for (const auto& e : ends) {
        e.make();
        EXPECT_EQ(form->ListingCell(3, 1), LocaleNumber(e.x)) << e.end;
    }
    // Changed behind the listing's back: checking the box shows it.
    State().world.X[1] = 7;
    QTest::mouseClick(form->ShowList, Qt::LeftButton);
    EXPECT_EQ(form->ListingCell(3, 1), "7");
}

// Gravons 1, 3 (A = 1) at x = 2 and 4, gravons 5, 7 (A = 2) at y = 3 and
// z = +-0.5: the weighted mean is (1, 2, 0), its length the square root of 5.
World CmWorld() {
    World world;
    world.Dt = 0.001L;
    PlaceGravon(world, 1, 1, 1, 2, 0, 0, 0.5L);
    PlaceGravon(world, 3, 1, 1, 4, 0, 0, 0.5L);
    PlaceGravon(world, 5, 2, 1, 0, 3, 0.5L);
    PlaceGravon(world, 7, 2, 1, 0, 3, -0.5L);
    return world;
}

TEST_F(ListingTest, LiveCentreOfMassShowsZeroWhileStopResetIsChecked) {
    StartWith(CmWorld());
    StartProgram();
    RunPasses(1);
    EXPECT_EQ(form->EditVectorCm->text(), "0");
    EXPECT_EQ(form->EditSpeedCm->text(), "0");
    EXPECT_NE(State().world.CmVectorLength, 0);

    QTest::mouseClick(form->StopCm, Qt::LeftButton);
    RunPasses(1);
    EXPECT_EQ(form->EditVectorCm->text().toStdString(),
              FormatGeneral(State().world.CmVectorLength, LocaleSeparatorChar()));
    EXPECT_EQ(form->EditSpeedCm->text(), "0");

    // Velocities listed: the speed goes live, the distance freezes.
    const QString frozen = form->EditVectorCm->text();
    QTest::mouseDClick(form->DaonsTable->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    RunPasses(2);
    EXPECT_EQ(form->EditVectorCm->text(), frozen);
    EXPECT_EQ(form->EditSpeedCm->text().toStdString(),
              FormatGeneral(State().world.CmSpeed, LocaleSeparatorChar()));
    EXPECT_NE(form->EditSpeedCm->text(), "0");
}

TEST_F(ListingTest, OnlyResetPutsTheFieldsBack) {
    StartWith(CmWorld());
    StartProgram();
    for (QLineEdit* edit : {form->EditCalPart1, form->EditCalPart2, form->EditCalPart3,
                            form->EditCalPart4, form->EditVectorCm, form->EditSpeedCm}) {
        edit->selectAll();
        QTest::keyClicks(edit, "42");
    }
    QTest::mouseClick(form->ResetCm, Qt::LeftButton);
    EXPECT_EQ(form->EditCalPart1->text(), "1");
    EXPECT_EQ(form->EditCalPart2->text(), "3");
    EXPECT_EQ(form->EditCalPart3->text(), "5");
    EXPECT_EQ(form->EditCalPart4->text(), "7");
    EXPECT_EQ(form->EditVectorCm->text(), "0");
    EXPECT_EQ(form->EditSpeedCm->text(), "0");
}

TEST_F(ListingTest, CalculationWorksFromTheListedTexts) {
    StartWith(CmWorld());
    StartProgram();
    QTest::mouseClick(form->CalculateCm, Qt::LeftButton);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(form->EditVectorCm->text().toStdString(),
              FormatGeneral(std::sqrt(5.0L), LocaleSeparatorChar()));
    EXPECT_EQ(form->EditVectorCm->text(), LocaleNumber("2.23606797749979"));
    EXPECT_EQ(form->EditSpeedCm->text(), "0");

    // Listing velocities: (0.25, 0, 0) goes into the speed field.
    QTest::mouseDClick(form->DaonsTable->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(form->CalculateCm, Qt::LeftButton);
    EXPECT_EQ(form->EditSpeedCm->text(), LocaleNumber("0.166666666666667"));
    EXPECT_EQ(form->EditVectorCm->text(), LocaleNumber("2.23606797749979"));
}

TEST_F(ListingTest, CalculationOnAnEmptyRowFailsAndChangesNothing) {
    WriteStartFile(Path("missing.gwo"));  // the easy square: rows 5 and 7 empty
    StartProgram();
    form->EditVectorCm->setText("12");
    QTest::mouseClick(form->CalculateCm, Qt::LeftButton);
    EXPECT_EQ(dialogs.errors, QStringList{"'' is not a valid floating point value."});
    EXPECT_EQ(form->EditVectorCm->text(), "12");
    EXPECT_EQ(form->EditSpeedCm->text(), "0");
}

}  // namespace
}  // namespace korvelan::testing
