// SPDX-License-Identifier: MIT
// The main window's document commands, image commands and velocity reset.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

#include "core/step.h"
#include "documents/session.h"
#include "figures/figures.h"
#include "ui/application.h"
#include "ui/commentary_text.h"
#include "ui/dialogs.h"
#include "ui/editdlg.h"
#include "ui/file_names.h"
#include "ui/mainform.h"
#include "ui/mainform_widgets.h"
#include "ui/program_state.h"
#include "ui/windows.h"
#include "ui/world_files.h"

namespace korvelan {
namespace {

// The memo's text as a commentary file holds it: lines joined by CR LF, no
// line end after the last.
std::string CommentaryBytes(const QPlainTextEdit& memo) {
    return EncodeCommentary(LineEndsForFile(MemoText(*memo.document())), State().commentSingleByte);
}

}  // namespace

void TMainForm::Open1Click() {
    const QString chosen = CurrentDialogs().openFileName(this, kOpenFilter, kDefaultExt);
    if (chosen.isEmpty()) return;
    OpenFile(chosen);
}

void TMainForm::OpenFile(const QString& name) {
    Guarded([&] {
        // Opening from the memo leaves it: the new document's commentary would
        // otherwise replace a typed change unasked. Saved under the old name.
        if (focusWidget() == Comment) CommentExit();
        const Opened opened = About(
            FileNameBytes(name), [&] { return OpenWorld(CurrentSession(), FileNameBytes(name)); });
        ShowNewDocument(name);
        ShowCommentary(opened.commentary);
        KeepWorld(false);
        // The world is open; what it could not do on the way is told last.
        if (opened.startFileFailure) {
            if (!opened.refusal) throw *opened.startFileFailure;
            ReportFailure(*opened.startFileFailure);
        }
        if (opened.refusal) throw *opened.refusal;
    });
}

void TMainForm::Save1Click() {
    if (State().world.ImageMode) return;
    // A world without a file of its own (a built figure standing in for one
    // that could not be read) is saved where the user chooses.
    if (!State().names.HasDocument) {
        Saveas1Click();
        return;
    }
    const std::string& name = State().names.DocumentName;
    if (!MayReplaceWithWorld(this, FileNameFromBytes(name))) return;
    About(name, [] { SaveWorld(CurrentSession()); });
    KeepWorld(true);
}

void TMainForm::Saveas1Click() {
    if (State().world.ImageMode) return;
    const QString chosen = CurrentDialogs().saveFileName(this, kSaveFilter, kDefaultExt);
    if (chosen.isEmpty()) return;
    SaveWorldTo(chosen);
}

void TMainForm::SaveWorldTo(const QString& name) {
    if (!MayReplaceWithWorld(this, name)) return;
    const std::optional<IOError> startFileFailure = About(
        FileNameBytes(name), [&] { return SaveWorldAs(CurrentSession(), FileNameBytes(name)); });
    FName->setText(name);
    KeepWorld(true);
    if (startFileFailure) throw *startFileFailure;
}

void TMainForm::CommentChange() {
    State().commentChanged = true;
}

void TMainForm::CommentExit() {
    ProgramState& state = State();
    if (!state.commentChanged) return;
    state.commentChanged = false;
    if (!CurrentDialogs().confirm(this, "The text was changed. Save now?")) return;
    try {
        SaveCommentary(CurrentSession(), CommentaryBytes(*Comment));
    } catch (...) {
        // Not saved: ask again the next time the memo is left.
        state.commentChanged = true;
        throw;
    }
}

bool TMainForm::CommentaryMayBeLeft() {
    ProgramState& state = State();
    if (!state.commentChanged) return true;
    switch (CurrentDialogs().confirmOrCancel(this, "The text was changed. Save now?")) {
        case Dialogs::Answer::Yes:
            try {
                SaveCommentary(CurrentSession(), CommentaryBytes(*Comment));
            } catch (const std::exception& failure) {
                // Not saved: the program stays, with the text, rather than lose it.
                ReportFailure(failure);
                return false;
            }
            state.commentChanged = false;
            return true;
        case Dialogs::Answer::No:
            state.commentChanged = false;
            return true;
        case Dialogs::Answer::Cancel:
            break;
    }
    return false;
}

void TMainForm::ShowCommentary(const std::optional<std::string>& bytes) {
    ProgramState& state = State();
    // A document without commentary shows none, not the previous document's.
    CommentaryText commentary = bytes ? DecodeCommentary(*bytes) : CommentaryText{};
    state.commentSingleByte = commentary.singleByte;
    // Every line end, CR, LF or both, becomes a line break of the memo.
    const QString text = LineEndsFromFile(commentary.text);
    if (MemoText(*Comment->document()) != text) SetMemoText(*Comment, text);
    // What a file brought is no change of the user's.
    state.commentChanged = false;
}

void TMainForm::Null00Click() {
    World& world = State().world;
    if (world.ImageMode || !world.Stopped) return;
    ClearVelocities(world);
    SetNull00Caption("Yes Null");
    FillListing();
    const QString chosen = CurrentDialogs().saveFileName(this, kSaveFilter, kDefaultExt);
    if (chosen.isEmpty()) return;
    SaveWorldTo(chosen);
}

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

void TMainForm::New1Click() {
    const Extended80 dtBefore = State().world.Dt;
    if (EditDlg->exec() != QDialog::Accepted) {
        // The editor's Save As takes its dt also when the editor is then cancelled.
        if (State().world.Dt != dtBefore) ShowDt();
        return;
    }
    ProgramState& state = State();
    state.world.ImageMode = false;
    state.world.StepCount = 0;
    ShowNewDocument(FileNameFromBytes(state.names.DocumentName));
    if (EditDlg->OkSavedWorld()) KeepWorld(true);
}

void TMainForm::ShowNewDocument(const QString& name) {
    WorldReplaced();
    Go->setEnabled(true);
    Null00->setEnabled(true);
    FName->setText(name);
    LTime->setText("0");
    DrawWorld();
    FillListing();
    ShowDt();
}

}  // namespace korvelan
