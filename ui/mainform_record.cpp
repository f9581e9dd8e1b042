// SPDX-License-Identifier: MIT
// Run > Record Trajectory...: every K-th pass of the window's runs written as
// an extended XYZ trajectory, until the item is unchecked or another world is
// opened.
#include <QAction>
#include <QStatusBar>

#include "core/failure.h"
#include "core/number_text.h"
#include "documents/file_io.h"
#include "documents/io_error.h"
#include "ui/dialogs.h"
#include "ui/file_names.h"
#include "ui/mainform_lab.h"
#include "ui/plotwindow.h"
#include "ui/program_state.h"

namespace korvelan {

namespace {

constexpr const char* kXyzFilter = "Extended XYZ files (*.xyz)|*.xyz";

}  // namespace

void TMainForm::RecordTrajectory1Click() {
    Lab& lab = *lab_;
    if (lab.recording) {
        StopRecording();
        return;
    }
    // Checked only once a file is being written.
    RecordTrajectory1->setChecked(false);
    const ProgramState& state = State();
    if (state.world.ImageMode) return;
    const QString chosen = CurrentDialogs().exportFileName(this, kXyzFilter, "xyz");
    if (chosen.isEmpty()) return;
    const std::string name = FileNameBytes(chosen);
    // Recording over the open world would destroy it.
    if (state.names.HasDocument && SameFile(name, state.names.DocumentName)) {
        throw IOError(kErrAccessDenied);
    }
    const std::optional<QString> text = CurrentDialogs().askText(
        this, "Record Trajectory", "Record every K-th pass, K:", lab.lastRecordEvery);
    if (!text) return;
    const std::string typed = text->toStdString();
    const std::int32_t every = ParseInteger(typed);
    if (every < 1) throw ConversionError("'" + typed + "' must be at least 1");
    lab.lastRecordEvery = *text;
    lab.recording = std::make_unique<TrajectoryRecording>(
        name, every, state.world, state.world.StepCount, CurrentPassSettings().step);
    RecordTrajectory1->setChecked(true);
    ShowRecordingStatus();
}

void TMainForm::StopRecording() {
    Lab& lab = *lab_;
    RecordTrajectory1->setChecked(false);
    if (!lab.recording) return;
    const std::unique_ptr<TrajectoryRecording> recording = std::move(lab.recording);
    ShowRecordingStatus();
    try {
        recording->Close();
    } catch (const IOError& e) {
        // Also reached from Open and New, which must go on: told, not thrown.
        CurrentDialogs().error(this,
                               QString::fromStdString(recording->FileName() + ": " + e.what()));
    }
}

void TMainForm::ShowRecordingStatus() {
    const Lab& lab = *lab_;
    if (!lab.plotWindow) return;
    if (!lab.recording) {
        lab.plotWindow->statusBar()->clearMessage();
        return;
    }
    const TrajectoryRecording& recording = *lab.recording;
    const QString every = recording.Every() == 1
                              ? QStringLiteral("every pass")
                              : QStringLiteral("every %1 passes").arg(recording.Every());
    lab.plotWindow->statusBar()->showMessage(
        QStringLiteral("Recording the trajectory to %1: a frame %2")
            .arg(FileNameFromBytes(recording.FileName()), every));
}

}  // namespace korvelan
