// SPDX-License-Identifier: MIT
// Run > Record Trajectory...: the window's passes as an extended XYZ file, the
// same bytes the headless runner writes for the same passes.
#include <QProcess>
#include <QStatusBar>

#include "ui/mainform_widgets.h"
#include "ui/plotwindow.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

World ThreeMoving() {
    World world;
    world.Dt = 0.01L;
    PlaceGravon(world, 1, 2, 1, -0.5L, 0.1L, 0, 0.03L, 0, 0.01L);
    PlaceGravon(world, 2, 1.5L, 1, 0.5L, -0.2L, 0.1L, 0, 0.02L, 0);
    PlaceGravon(world, 41, 1, 1, 0, 0.6L, -0.1L, 0.01L, 0.01L, 0);
    return world;
}

class RecordTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        SaveWorld(Path("start.gwo"), ThreeMoving());
        StartWith(ThreeMoving(), "world.gwo");
        StartProgram();
        xyz_ = Path("run.xyz");
    }

    void StartRecording(const QString& every) {
        dialogs.exportAnswers = {QString::fromStdString(xyz_)};
        dialogs.textAnswers = {every};
        form->RecordTrajectory1->trigger();
    }

    // What korvelan-run writes for start.gwo.
    std::string RunnerXyz(int steps, int every) {
        const QString out = QString::fromStdString(Path("runner.xyz"));
        const int status =
            QProcess::execute(KORVELAN_RUN_PATH,
                              {"--steps", QString::number(steps), "--every", QString::number(every),
                               "--xyz", out, QString::fromStdString(Path("start.gwo"))});
        EXPECT_EQ(status, 0);
        return FileBytes(out.toStdString());
    }

    std::string xyz_;
};

TEST_F(RecordTest, RecordsEveryKthPassUntilUnchecked) {
    QTest::keyClick(form, Qt::Key_F4);
    TPlotWindow* plots = form->PlotWindow();
    ASSERT_NE(plots, nullptr);

    StartRecording("3");
    EXPECT_TRUE(form->RecordTrajectory1->isChecked());
    EXPECT_EQ(dialogs.filters.back(), "Extended XYZ files (*.xyz)|*.xyz");
    EXPECT_EQ(
        plots->statusBar()->currentMessage(),
        QString::fromStdString("Recording the trajectory to " + xyz_ + ": a frame every 3 passes"));
    RunPasses(7);
    // Each frame is in the file as soon as its pass is done.
    const std::string runner = RunnerXyz(7, 3);
    EXPECT_EQ(FileBytes(xyz_), runner);
    form->RecordTrajectory1->trigger();  // unchecked: the file is complete
    EXPECT_FALSE(form->RecordTrajectory1->isChecked());
    EXPECT_EQ(plots->statusBar()->currentMessage(), "");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();

    // Passes 0, 3 and 6, as the runner writes them.
    const std::string recorded = FileBytes(xyz_);
    EXPECT_EQ(recorded, runner);
    RunPasses(3);
    EXPECT_EQ(FileBytes(xyz_), recorded);
}

// Opening another world ends the recording; Single Pass is recorded like Go.
TEST_F(RecordTest, AnotherWorldEndsTheRecording) {
    StartRecording("1");
    form->SinglePass1->trigger();
    RunPasses(2);
    dialogs.openAnswers = {QString::fromStdString(Path("start.gwo"))};
    form->Open1->trigger();
    EXPECT_FALSE(form->RecordTrajectory1->isChecked());
    const std::string recorded = FileBytes(xyz_);
    EXPECT_EQ(recorded, RunnerXyz(3, 1));
    RunPasses(2);
    EXPECT_EQ(FileBytes(xyz_), recorded);
}

TEST_F(RecordTest, CancelledOrRefusedAnswersRecordNothing) {
    const struct {
        std::deque<QString> files;
        std::deque<QString> texts;
        QString error;  // empty: none
    } cases[] = {
        {{}, {}, ""},           // the file dialog cancelled
        {{"run.xyz"}, {}, ""},  // K cancelled
        {{"run.xyz"}, {"0"}, "'0' must be at least 1."},
        {{"run.xyz"}, {"two"}, "'two' is not a valid integer value."},
        {{"world.gwo"}, {"1"}, "File access denied."},  // the open world itself
    };
    for (const auto& c : cases) {
        dialogs.errors.clear();
        dialogs.exportAnswers.clear();
        for (const QString& file : c.files) {
            dialogs.exportAnswers.push_back(QString::fromStdString(Path(file.toStdString())));
        }
        dialogs.textAnswers = c.texts;
        form->RecordTrajectory1->trigger();
        EXPECT_FALSE(form->RecordTrajectory1->isChecked());
        EXPECT_EQ(dialogs.errors, c.error.isEmpty() ? QStringList{} : QStringList{c.error});
    }
    RunPasses(2);
    EXPECT_EQ(FileBytes(xyz_), "<missing>");
    EXPECT_EQ(FileBytes(Path("world.gwo")).size(), 3912u);
}

}  // namespace
}  // namespace korvelan::testing
