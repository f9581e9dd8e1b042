// SPDX-License-Identifier: MIT
// The main window's start-up: view defaults, the start file and the world it
// names, or a built-in figure.
#include <QLineEdit>
#include <QPushButton>

#include "documents/session.h"
#include "ui/application.h"
#include "ui/file_names.h"
#include "ui/mainform.h"
#include "ui/program_state.h"
#include "view/projection.h"

namespace korvelan {

void TMainForm::FormCreate() {
    ProgramState& state = State();
    World& world = state.world;
    ViewState& view = state.view;

    const ViewArea area = CurrentViewArea();
    UpdateCentre(view, area.width, area.panelTop);
    view.Scale = kStartScale;
    view.TurnTheta = view.TurnPsi = view.TurnPhi = 0;
    world.ImageMode = true;
    world.FigureMode = 1;
    ComputeMatrix(view, view.TurnTheta, view.TurnPsi, view.TurnPhi);

    const StartWorld start = OpenStartWorld(CurrentSession(), StartWorldUse::StartUp);
    if (!world.ImageMode) {
        Go->setEnabled(true);
        FName->setText(start.outcome == StartWorld::Outcome::WorldNotOpened
                           ? QStringLiteral("The easy square")
                           : FileNameFromBytes(state.names.DocumentName));
    }
    // A world file that opened but was too short ends start-up here.
    if (start.failure) {
        IOError failure = *start.failure;
        if (failure.subject().empty()) failure.setSubject(state.names.DocumentName);
        throw failure;
    }
    if (start.outcome == StartWorld::Outcome::Loaded) KeepWorld(false);
    // Without a commentary file the memo keeps its design text.
    if (start.commentary) ShowCommentary(start.commentary);

    view.PanStep = kStartPanStep;
    view.ZoomStep = kStartZoomStep;
    view.TurnStep = kStartTurnStep;
    FillListing();
    ShowDt();
    world.Stopped = true;
    // A refused start file or commentary, or a start file that could not be
    // made, is told once start-up is complete.
    if (start.startFileFailure) {
        if (!start.refusal) throw *start.startFileFailure;
        ReportFailure(*start.startFileFailure);
    }
    if (start.refusal) throw *start.refusal;
}

}  // namespace korvelan
