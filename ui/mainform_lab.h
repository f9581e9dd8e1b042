// SPDX-License-Identifier: MIT
// The main window's laboratory: trails, live plots, run control and the
// wheel. Its state lives here so that the window's own header stays as it was.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

#include "ui/mainform.h"
#include "ui/trajectory_recording.h"
#include "view/live_plots.h"
#include "view/run_pace.h"
#include "view/sample_pace.h"
#include "view/trails.h"

class QTimer;

namespace korvelan {

struct TMainForm::Lab {
    Lab();
    ~Lab();  // the view no longer shows these trails
    Lab(const Lab&) = delete;
    Lab& operator=(const Lab&) = delete;

    Trails trails;
    LivePlots plots;
    SamplePace pace;                    // which passes of a run the plots sample
    TPlotWindow* plotWindow = nullptr;  // made by the first View > Plots

    // The Speed menu's pace and Run Passes' count; `clock` is the steady clock
    // of its times; the timer ends a wait for the next pass.
    RunPace runPace;
    QElapsedTimer clock;
    QTimer* paceTimer = nullptr;
    // Run Passes: the count last asked for.
    QString lastPassCount = QStringLiteral("100");

    // Run > Record Trajectory...: the file being written, and the K last asked for.
    std::unique_ptr<TrajectoryRecording> recording;
    QString lastRecordEvery = QStringLiteral("1");
};

}  // namespace korvelan
