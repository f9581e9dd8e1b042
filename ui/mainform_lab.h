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

    // Run Passes: the count the next run loop takes, and the count last asked for.
    std::int32_t pendingPassLimit = 0;
    QString lastPassCount = QStringLiteral("100");

    // The Speed menu: passes per second, 0 at full speed; when the next pass
    // is due on `clock`, in nanoseconds; the timer that ends a wait.
    int passesPerSecond = 0;
    QElapsedTimer clock;
    qint64 nextPassAt = 0;
    QTimer* paceTimer = nullptr;

    // Run > Record Trajectory...: the file being written, and the K last asked for.
    std::unique_ptr<TrajectoryRecording> recording;
    QString lastRecordEvery = QStringLiteral("1");

    // Wheel turns short of a whole step (touchpads send fractions).
    int wheelRemainder = 0;
};

}  // namespace korvelan
