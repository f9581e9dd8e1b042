// SPDX-License-Identifier: MIT
// The laboratory on the window: its menus, Single Pass and Run Passes against
// the headless runner, the pace of the Speed menu, trails, the live plots,
// the wheel, Reset View, Export Image and Revert.
#include <sys/resource.h>

#include <QActionGroup>
#include <QCategoryAxis>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QProcess>
#include <QWheelEvent>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <vector>

#include "documents/file_io.h"
#include "documents/file_io_testing.h"
#include "ui/mainform_widgets.h"
#include "ui/plotwindow.h"
#include "ui_fixture.h"
#include "view/trails.h"

namespace korvelan::testing {
namespace {

// Five gravons in motion, 41 and 45 among them so that Blockade counts.
World Moving() {
    World world;
    world.Dt = 0.01L;
    const GravonIndex occupied[] = {1, 2, 3, 41, 45};
    int n = 0;
    for (GravonIndex k : occupied) {
        ++n;
        PlaceGravon(world, k, 1 + n / 3.0L, 1, n * 0.41L - 1, (n % 2) * 0.7L - 0.3L,
                    (n % 3) * 0.23L, 0.04L * n, -0.02L * n, 0.01L);
    }
    return world;
}

class LabTest : public WindowTest {
protected:
    // The program on a copy of Moving() in world.gwo; the original stays in
    // start.gwo for the runner.
    void StartOnMoving() {
        SaveWorld(Path("start.gwo"), Moving());
        StartWith(Moving(), "world.gwo");
        StartProgram();
        ASSERT_FALSE(State().world.ImageMode);
    }

    // The world file korvelan-run makes of start.gwo in `passes` passes.
    std::string RunnerBytes(int passes) {
        const QString out = QString::fromStdString(Path("runner.gwo"));
        const int status = QProcess::execute(
            KORVELAN_RUN_PATH,
            {"--steps", QString::number(passes), QString::fromStdString(Path("start.gwo")), out});
        EXPECT_EQ(status, 0);
        return FileBytes(out.toStdString());
    }

    void ExpectStopped() {
        EXPECT_TRUE(State().world.Stopped);
        EXPECT_EQ(form->RunDepth(), 0);
        EXPECT_EQ(form->Go->text(), "Go");
        EXPECT_FALSE(form->GoIsCancelKind());
        EXPECT_TRUE(form->Images->isEnabled());
        EXPECT_TRUE(form->Null00->isEnabled());
    }

    const Trails& TrailsShown() {
        EXPECT_NE(State().view.TrailsShown, nullptr);
        return *State().view.TrailsShown;
    }

    TPlotWindow* OpenPlots() {
        QTest::keyClick(form, Qt::Key_F4);
        TPlotWindow* plots = form->PlotWindow();
        EXPECT_NE(plots, nullptr);
        return plots;
    }

    // Points on the chart of a quantity, once the window has caught up.
    static int ChartPoints(TPlotWindow* plots, int quantity) {
        plots->Refresh();
        return static_cast<int>(plots->Series(quantity)->count());
    }

    void Wheel(int delta, QPoint at) {
        QWheelEvent wheel(at, form->Client->mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->Client, &wheel);
    }
};

TEST_F(LabTest, MenusCarryTheLabCommandsWithTheirShortcuts) {
    StartProgram();
    const std::tuple<QAction*, QString, QKeySequence> items[] = {
        {form->Revert1, "Revert", QKeySequence("Ctrl+R")},
        {form->ExportImage1, "Export Image...", QKeySequence("Ctrl+E")},
        {form->Plots1, "Plots", QKeySequence("F4")},
        {form->Trails1, "Trails", QKeySequence("Ctrl+T")},
        {form->ResetView1, "Reset View", QKeySequence("Ctrl+0")},
        {form->SinglePass1, "Single Pass", QKeySequence("F10")},
        {form->RunPasses1, "Run Passes...", QKeySequence("F9")},
    };
    for (const auto& [action, caption, keys] : items) {
        EXPECT_EQ(action->text(), caption);
        EXPECT_EQ(action->shortcut(), keys) << caption.toStdString();
    }
    // File: ... Save As ..., Revert, Export Image..., the separator, Exit.
    const QList<QAction*> file = form->File1->actions();
    ASSERT_EQ(file.size(), 8);
    EXPECT_EQ(file[3], form->Saveas1);
    EXPECT_EQ(file[4], form->Revert1);
    EXPECT_EQ(file[5], form->ExportImage1);
    EXPECT_TRUE(file[6]->isSeparator());
    EXPECT_EQ(file[7], form->Exit1);
    EXPECT_TRUE(form->Trails1->isCheckable());
    EXPECT_FALSE(form->Trails1->isChecked());

    QStringList run, speeds;
    for (QAction* a : form->Run1->actions()) run << a->text();
    EXPECT_EQ(run,
              (QStringList{"Single Pass", "Run Passes...", "Speed", "", "Record Trajectory..."}));
    EXPECT_TRUE(form->RecordTrajectory1->isCheckable());
    EXPECT_FALSE(form->RecordTrajectory1->isChecked());
    for (QAction* a : form->Speed1->actions()) {
        speeds << a->text();
        EXPECT_TRUE(a->isCheckable());
        EXPECT_EQ(a->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    }
    EXPECT_EQ(speeds, (QStringList{"Full Speed", "1000 Passes per Second", "100 Passes per Second",
                                   "10 Passes per Second"}));
    EXPECT_TRUE(form->FullSpeed1->isChecked());
}

TEST_F(LabTest, SinglePassThreeTimesThenSaveEqualsTheRunner) {
    StartOnMoving();
    for (int i = 0; i < 3; ++i) QTest::keyClick(form, Qt::Key_F10);
    EXPECT_EQ(State().world.StepCount, 3);
    ExpectStopped();
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(FileBytes(Path("world.gwo")), RunnerBytes(3));
    EXPECT_NE(FileBytes(Path("world.gwo")), FileBytes(Path("start.gwo")));
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(LabTest, SinglePassIsInertDuringARunAndInImageMode) {
    StartOnMoving();
    RunPasses(2, [&](int) { QTest::keyClick(form, Qt::Key_F10); });
    EXPECT_EQ(State().world.StepCount, 2);
    form->Spiral1->trigger();
    const World picture = State().world;
    QTest::keyClick(form, Qt::Key_F10);
    EXPECT_EQ(State().world.StepCount, 2);
    EXPECT_EQ(State().world.ShownX[5], picture.ShownX[5]);
}

TEST_F(LabTest, RunPassesRunsTheCountThenStopsAsStopDoes) {
    StartOnMoving();
    dialogs.textAnswers = {"100"};
    int passes = 0;
    form->onPassDone = [&] { ++passes; };
    QTest::keyClick(form, Qt::Key_F9);
    form->onPassDone = nullptr;
    EXPECT_EQ(dialogs.textLabels, QStringList{"Number of passes:"});
    EXPECT_EQ(passes, 100);
    EXPECT_EQ(State().world.StepCount, 100);
    ExpectStopped();
    form->Save1->trigger();
    EXPECT_EQ(FileBytes(Path("world.gwo")), RunnerBytes(100));
}

TEST_F(LabTest, StopEndsRunPassesEarlyAndGoAfterwardsIsUnlimited) {
    StartOnMoving();
    dialogs.textAnswers = {"50"};
    int passes = 0;
    form->onPassDone = [&] {
        if (++passes == 5) ClickLater(form->Go);
    };
    form->RunPasses1->trigger();
    EXPECT_EQ(State().world.StepCount, 5);
    ExpectStopped();
    RunPasses(60);  // Go: stopped only by the click after pass 60
    EXPECT_EQ(State().world.StepCount, 65);
}

TEST_F(LabTest, ABadPassCountStartsNothing) {
    StartOnMoving();
    const struct {
        QString typed;
        QString error;
    } cases[] = {
        {"ten", "'ten' is not a valid integer value."},
        {"2.5", "'2.5' is not a valid integer value."},
        {"99999999999", "'99999999999' is not a valid integer value."},
        {"0", "'0' must be at least 1."},
        {"-3", "'-3' must be at least 1."},
    };
    int passes = 0;
    form->onPassDone = [&] { ++passes; };
    for (const auto& c : cases) {
        dialogs.errors.clear();
        dialogs.textAnswers = {c.typed};
        form->RunPasses1->trigger();
        EXPECT_EQ(dialogs.errors, QStringList{c.error});
    }
    dialogs.errors.clear();
    form->RunPasses1->trigger();  // cancelled
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(State().world.StepCount, 0);
    ExpectStopped();
}

// At 100 passes per second thirty passes take at least 0.29 s however fast
// the machine, and the loop sleeps between them: the process uses far less
// processor time than the run lasts. The run ends at its thirtieth pass, not
// at a time, so a busy machine only makes it longer.
TEST_F(LabTest, SpeedPacesThePassesWithoutSpinning) {
    StartOnMoving();
    form->Speed100->trigger();
    const auto cpu = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    constexpr int kPasses = 30;
    const double cpuBefore = cpu();
    const auto wallBefore = std::chrono::steady_clock::now();
    RunPasses(kPasses);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double used = cpu() - cpuBefore;
    const int passes = kPasses;
    ExpectStopped();
    EXPECT_GE(wall, (kPasses - 2) / 100.0);
    EXPECT_LT(used, 0.5 * wall);

    // Back at full speed the run is not held back.
    form->FullSpeed1->trigger();
    RunPasses(50);
    EXPECT_EQ(State().world.StepCount, passes + 50);
}

// Slots 1 and 2 (A = 0: no forces) annihilate in the first pass; slot 3 moves
// on. The empty slot 5 gives the centre of mass its weight.
World Annihilating() {
    World world;
    world.A[5] = 1;
    world.Dt = 0.5L;
    world.AnnihilationOn = 1;
    world.AnnihilationDistance = 1;
    PlaceGravon(world, 1, 0, 1, 0, 0, 0);
    PlaceGravon(world, 2, 0, 1, 0.5L, 0, 0);
    PlaceGravon(world, 3, 0, 2, -1, 0, 0, 1);
    return world;
}

TEST_F(LabTest, TrailsFollowThePassesAndLeaveWithAnnihilation) {
    StartWith(Annihilating());
    StartProgram();
    QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(form->Trails1->isChecked());
    EXPECT_EQ(TrailsShown().Length(1), 1);
    QTest::keyClick(form, Qt::Key_F10);
    EXPECT_EQ(State().world.StepCount, 1);
    EXPECT_EQ(State().world.Present[1], 0);
    EXPECT_EQ(TrailsShown().Length(1), 0);
    EXPECT_EQ(TrailsShown().Length(2), 0);
    EXPECT_EQ(TrailsShown().Length(3), 2);
    // Slot 3 went from x = -1 to -0.5: 30 pixels of trail left of its square.
    const int x = State().view.CentreX - 60, y = State().view.CentreY;
    EXPECT_EQ(form->viewImage().pixel(x + 10, y), qRgb(0, 128, 0));
    EXPECT_EQ(form->viewImage().pixel(x + 30, y), qRgb(0, 255, 0));

    QTest::keyClick(form, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(State().view.TrailsShown, nullptr);
    EXPECT_EQ(form->viewImage().pixel(x + 10, y), qRgb(0, 0, 0));
}

struct ClearingCommand {
    const char* name;
    // Runs the command; `world` names a world file it may open.
    std::function<void(DrivenMainForm&, FakeDialogs&, const QString& world)> run;
    friend void PrintTo(const ClearingCommand& c, std::ostream* os) { *os << c.name; }
};

class LabClearing : public LabTest, public ::testing::WithParamInterface<ClearingCommand> {};

// Open, New's OK, Taons and Spiral start the trails and the plots anew.
TEST_P(LabClearing, ClearsTrailsAndPlots) {
    StartOnMoving();
    TPlotWindow* plots = OpenPlots();
    ASSERT_NE(plots, nullptr);
    EXPECT_TRUE(plots->isVisible());
    EXPECT_EQ(plots->windowTitle(), "Korvelan Plots");
    form->Trails1->trigger();
    RunPasses(3);
    EXPECT_EQ(TrailsShown().Length(1), 4);
    EXPECT_GE(ChartPoints(plots, kPresent), 2);

    GetParam().run(*form, dialogs, QString::fromStdString(Path("start.gwo")));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(TrailsShown().Length(1), 0);
    EXPECT_EQ(ChartPoints(plots, kPresent), 0);
    if (State().world.ImageMode) return;

    // The new world's first sample carries nothing of the last: no centre-of-
    // mass values before a pass has measured them, and axes of its own.
    const std::int32_t start = State().world.StepCount;
    form->SinglePass1->trigger();
    EXPECT_EQ(ChartPoints(plots, kPresent), 2);
    EXPECT_EQ(ChartPoints(plots, kCmDistance), 1);
    EXPECT_LE(plots->AxisX(kPresent)->max(), start + 2);
    dialogs.exportAnswers = {QString::fromStdString(Path("new.csv"))};
    plots->SaveCsv1->trigger();
    std::istringstream csv(FileBytes(Path("new.csv")));
    std::string header, row;
    std::getline(csv, header);
    std::getline(csv, row);
    std::vector<std::string> cells;
    std::istringstream fields(row);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    ASSERT_GE(cells.size(), 8u) << row;
    EXPECT_EQ(cells[0], std::to_string(start));
    EXPECT_EQ(cells[6], "") << row;  // cm_distance
    EXPECT_EQ(cells[7], "") << row;  // cm_speed
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LabClearing,
    ::testing::Values(ClearingCommand{"Open",
                                      [](DrivenMainForm& f, FakeDialogs& d, const QString& world) {
                                          d.openAnswers = {world};
                                          f.Open1->trigger();
                                      }},
                      ClearingCommand{"NewOk",
                                      [](DrivenMainForm& f, FakeDialogs&, const QString&) {
                                          QTimer::singleShot(0, EditDlg,
                                                             [] { EditDlg->OKBtn->click(); });
                                          f.New1->trigger();
                                      }},
                      ClearingCommand{"Taons", [](DrivenMainForm& f, FakeDialogs&,
                                                  const QString&) { f.Daons1->trigger(); }},
                      ClearingCommand{"Spiral", [](DrivenMainForm& f, FakeDialogs&,
                                                   const QString&) { f.Spiral1->trigger(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabTest, PlotsFollowTheRunAndSaveAsCsvAndPng) {
    StartOnMoving();
    TPlotWindow* plots = OpenPlots();
    ASSERT_NE(plots, nullptr);
    RunPasses(5);
    // Pass 0, taken when the run started, and the last pass at least.
    EXPECT_GE(ChartPoints(plots, kKineticEnergy), 2);
    EXPECT_EQ(plots->Series(kPresent)->at(0), QPointF(0, 5));
    // The axes take in every pass.
    EXPECT_LE(plots->AxisX(kPresent)->min(), 0);
    EXPECT_GE(plots->AxisX(kPresent)->max(), 5);

    // A curve switched off leaves the window.
    plots->CurveItems[kCmSpeed]->trigger();
    EXPECT_FALSE(plots->ChartView(kCmSpeed)->isVisibleTo(plots));
    EXPECT_TRUE(plots->ChartView(kCmDistance)->isVisibleTo(plots));

    dialogs.exportAnswers = {QString::fromStdString(Path("plots.csv")),
                             QString::fromStdString(Path("plots.png"))};
    plots->SaveCsv1->trigger();
    plots->SavePng1->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(dialogs.filters,
              (QStringList{"CSV files (*.csv)|*.csv", "PNG images (*.png)|*.png"}));
    const std::string csv = FileBytes(Path("plots.csv"));
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "pass,kinetic_energy,momentum,gyration_radius,min_distance,present,cm_distance,"
              "cm_speed,energy,energy_drift,weighted_momentum");
    EXPECT_EQ(csv.substr(csv.find('\n') + 1, 2), "0,");
    // The picture's title names the world and the passes.
    EXPECT_EQ(plots->PngTitle().toStdString(), "world.gwo, passes 0 to 5");
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(Path("plots.png")), "PNG"));
    EXPECT_GT(png.width(), 100);
}

// Stepping while watching the curves: F10 and F9 reach the main window's Run
// commands from the plot window too.
TEST_F(LabTest, ThePlotWindowTakesTheRunShortcuts) {
    StartOnMoving();
    TPlotWindow* plots = OpenPlots();
    ASSERT_NE(plots, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == plots; }));
    QTest::keyClick(plots->windowHandle(), Qt::Key_F10);
    EXPECT_EQ(State().world.StepCount, 1);
    dialogs.textAnswers = {"3"};
    QTest::keyClick(plots->windowHandle(), Qt::Key_F9);  // returns when the passes are made
    EXPECT_EQ(State().world.StepCount, 4);
    ExpectStopped();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

// Overflowing velocities: the plots show what they can, the run goes on.
TEST_F(LabTest, DiagnosticsOfABrokenWorldStopNothing) {
    World world;
    world.Dt = 1e-3000L;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0, 1e3000L);
    StartWith(world);
    StartProgram();
    TPlotWindow* plots = OpenPlots();
    RunPasses(3);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(State().world.StepCount, 3);
    EXPECT_EQ(ChartPoints(plots, kKineticEnergy), 0);  // infinite: nothing to draw
    EXPECT_GE(ChartPoints(plots, kPresent), 2);
    dialogs.exportAnswers = {QString::fromStdString(Path("broken.csv"))};
    plots->SaveCsv1->trigger();
    EXPECT_NE(FileBytes(Path("broken.csv")).find("\n0,inf,"), std::string::npos);
}

TEST_F(LabTest, WheelOverTheViewZoomsAsTheZoomButtons) {
    StartOnMoving();
    const QPoint view(100, 100), panel(100, form->Pan->y() + 40);
    Wheel(120, view);
    EXPECT_EQ(State().view.Scale, 129);  // 120 + 3 * ZoomStep
    Wheel(-240, view);
    EXPECT_EQ(State().view.Scale, 111);
    Wheel(60, view);  // half a notch: nothing yet
    EXPECT_EQ(State().view.Scale, 111);
    Wheel(60, view);
    EXPECT_EQ(State().view.Scale, 120);
    Wheel(120, panel);
    EXPECT_EQ(State().view.Scale, 120);
}

TEST_F(LabTest, ResetViewRestoresTheStartUpView) {
    StartOnMoving();
    form->TrackBar->setValue(9);
    QTest::mouseClick(form->DaoTeta, Qt::LeftButton);
    QTest::mouseClick(form->DaoForvard, Qt::LeftButton);
    form->Left1->trigger();
    ASSERT_NE(State().view.ViewTheta, 0);

    QTest::keyClick(form, Qt::Key_0, Qt::ControlModifier);
    const ViewState& view = State().view;
    EXPECT_EQ(view.ViewTheta, 0);
    EXPECT_EQ(view.Scale, 120);
    EXPECT_EQ(view.OffsetX, 0);
    EXPECT_EQ(view.TurnStep, 0.01L);
    EXPECT_EQ(view.ZoomStep, 3);  // not position 5's 7: as at start
    EXPECT_EQ(form->TrackBar->value(), 5);
    // Redrawn: slot 1 at (-0.59, 0.4, 0.23) under the start view.
    EXPECT_EQ(form->viewImage().pixel(view.CentreX - 35, view.CentreY + 14), qRgb(0, 255, 0));
}

// The export used to be the drawn image alone, with the "Cm" label that the
// controls along the top edge hide in the view; it is now the view's pixels.
TEST_F(LabTest, ExportImageWritesWhatTheViewShows) {
    StartOnMoving();
    dialogs.exportAnswers = {QString::fromStdString(Path("view.png"))};
    QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(dialogs.filters, QStringList{"PNG images (*.png)|*.png"});
    EXPECT_EQ(dialogs.suffixes, QStringList{"png"});
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(Path("view.png")), "PNG"));
    const ViewArea area = form->CurrentViewArea();
    const QRect shown = QRect(0, 0, area.width, area.panelTop).intersected(form->Client->rect());
    const QImage screen = form->Client->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), screen);
    // The drawing shows through below the controls.
    const ViewState& view = State().view;
    EXPECT_EQ(png.pixel(view.CentreX - 35, view.CentreY + 14), qRgb(0, 255, 0));
}

TEST_F(LabTest, ExportImageFailuresShowTheFileErrorAndLoseNothing) {
    StartOnMoving();
    WriteTextFile(Path("kept.png"), "earlier");
    std::filesystem::create_directory(Path("folder.png"));
    dialogs.exportAnswers = {QString::fromStdString(Path("folder.png")),
                             QString::fromStdString(Path("kept.png"))};
    form->ExportImage1->trigger();
    FailNextWriteForTesting(ENOSPC);
    form->ExportImage1->trigger();
    EXPECT_EQ(dialogs.errors, (QStringList{"File access denied.", "Disk full."}));
    EXPECT_EQ(FileBytes(Path("kept.png")), "earlier");
}

TEST_F(LabTest, RevertReopensTheDocumentAsOpenWould) {
    StartOnMoving();
    RunPasses(4);
    ASSERT_NE(Packed(State().world), FileBytes(Path("world.gwo")));
    // Passes were made: Revert asks first (each answered Yes here).
    dialogs.confirmAnswers = {true, true};
    QTest::keyClick(form, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Packed(State().world), FileBytes(Path("world.gwo")));
    EXPECT_EQ(State().world.StepCount, 0);
    EXPECT_EQ(form->LTime->text(), "0");
    EXPECT_TRUE(dialogs.errors.isEmpty());

    // A document that is gone: Open's message, and the world stays.
    std::filesystem::remove(Path("world.gwo"));
    RunPasses(1);
    const std::string before = Packed(State().world);
    form->Revert1->trigger();
    EXPECT_EQ(dialogs.errors, QStringList{"File not found."});
    EXPECT_EQ(Packed(State().world), before);
}

TEST_F(LabTest, RevertKeepsEveryByteOfTheName) {
    // A name that is not UTF-8 is a name all the same.
    SaveWorld(Path("w\xff.gwo"), Moving());
    StartWith(Moving(), "w\xff.gwo");
    StartProgram();
    RunPasses(2);
    dialogs.confirmAnswers = {true};
    form->Revert1->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_EQ(Packed(State().world), FileBytes(Path("w\xff.gwo")));
    EXPECT_EQ(FileBytes(StartFilePath()), Path("w\xff.gwo"));
}

// A built figure standing in for a world has no file to go back to: its name
// is the missing world's, or a caption.
TEST_F(LabTest, RevertWithoutADocumentOfItsOwnDoesNothing) {
    WriteStartFile(Path("missing.gwo"));
    StartProgram();  // the easy square
    const auto revertChangesNothing = [this](const char* after) {
        SCOPED_TRACE(after);
        RunPasses(1);
        const std::string world = Packed(State().world);
        const std::string startFile = FileBytes(StartFilePath());
        const auto passes = State().world.StepCount;
        form->Revert1->trigger();
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
        EXPECT_TRUE(dialogs.filters.isEmpty());
        EXPECT_EQ(Packed(State().world), world);
        EXPECT_EQ(State().world.StepCount, passes);
        EXPECT_EQ(FileBytes(StartFilePath()), startFile);
    };
    revertChangesNothing("a start world that could not be opened");

    WriteStartFile("");
    form->Daons1->trigger();
    ASSERT_EQ(form->FName->text(), "This is a stabil structur of taons");
    revertChangesNothing("Taons without a start world");

    form->FormPaint();  // the document name becomes the empty start name
    revertChangesNothing("a repaint");
}

TEST_F(LabTest, ExportAndRevertAreInertInImageMode) {
    StartProgram();  // the spiral
    dialogs.exportAnswers = {QString::fromStdString(Path("view.png"))};
    form->ExportImage1->trigger();
    form->Revert1->trigger();
    EXPECT_TRUE(dialogs.filters.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(State().world.ImageMode);
    EXPECT_EQ(FileBytes(Path("view.png")), "<missing>");
}

}  // namespace
}  // namespace korvelan::testing
