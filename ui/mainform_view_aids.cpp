// SPDX-License-Identifier: MIT
// View > Fit World, Follow and Large Gravons: helps to see a world whatever
// its size. All three act on the view only, never on the world.
#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include "ui/mainform.h"
#include "ui/program_state.h"
#include "view/controls.h"

namespace korvelan {

void TMainForm::BuildViewAids() {
    auto item = [this](const char* name, const QString& caption, QKeySequence shortcut = {}) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        View1->addAction(action);
        return action;
    };
    FitWorld1 = item("FitWorld1", "Fit World", QKeySequence(Qt::Key_Home));
    Follow1 = item("Follow1", "Follow", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    Follow1->setCheckable(true);
    LargeGravons1 = item("LargeGravons1", "Large Gravons");
    LargeGravons1->setCheckable(true);
}

std::vector<std::pair<QAction*, void (TMainForm::*)()>> TMainForm::ViewAidCommands() const {
    return {
        {FitWorld1, &TMainForm::FitWorld1Click},
        {Follow1, &TMainForm::Follow1Click},
        {LargeGravons1, &TMainForm::LargeGravons1Click},
    };
}

DrawOptions TMainForm::CurrentDrawOptions() const {
    return {StopCm->isChecked() ? CmMark::Stopped : CmMark::Live,
            LargeGravons1->isChecked() ? GravonLook::Large : GravonLook::Small};
}

void TMainForm::Follow1Click() {
    // Takes effect from the next pass: a stopped world's view stays put.
}

void TMainForm::LargeGravons1Click() {
    RedrawView();
}

void TMainForm::FollowIfOn() {
    if (Follow1->isChecked()) FollowCentre(State().world, State().view);
}

}  // namespace korvelan
