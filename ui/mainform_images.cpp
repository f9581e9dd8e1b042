// SPDX-License-Identifier: MIT
// View > Show Images: Spiral shows the built-in picture, Taons the world the
// start file names (or the easy square).
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "documents/session.h"
#include "figures/figures.h"
#include "ui/dialogs.h"
#include "ui/file_names.h"
#include "ui/mainform.h"
#include "ui/program_state.h"
#include "ui/world_files.h"

namespace korvelan {

void TMainForm::Spiral1Click() {
    World& world = State().world;
    world.ImageMode = true;
    BuildFigure(world);
    WorldReplaced();
    Go->setEnabled(false);
    Null00->setEnabled(false);
    DrawImage();
}

void TMainForm::Daons1Click() {
    Go->setEnabled(true);
    Null00->setEnabled(true);
    WorldReplaced();
    const StartWorld start = OpenStartWorld(CurrentSession(), StartWorldUse::Taons);
    if (start.outcome == StartWorld::Outcome::NoStartFile) {
        CurrentDialogs().information(this, "The start File not found.");
        return;
    }
    FName->setText(FileNameFromBytes(State().names.DocumentName));
    if (start.failure) throw *start.failure;
    if (start.outcome == StartWorld::Outcome::Loaded) {
        ShowDt();
        KeepWorld(false);
    }
    // A built figure too is shown at once rather than at the next repaint.
    DrawWorld();
    FillListing();
    // A start file that could not be read as one is told once the easy square stands.
    if (start.refusal) throw *start.refusal;
}

}  // namespace korvelan
