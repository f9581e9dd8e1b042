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

namespace korvelan {
namespace {

// The memo's text as a commentary file holds it: lines joined by CR LF, no
// line end after the last. Raw text, so non-breaking spaces stay what they are.
std::string CommentaryBytes(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return EncodeCommentary(text, State().commentSingleByte);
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
        const Opened opened = OpenWorld(CurrentSession(), FileNameBytes(name));
        ShowNewDocument(name);
        ShowCommentary(opened.commentary);
        // The world is open; a commentary it could not load is told last.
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
    SaveWorld(CurrentSession());
}

void TMainForm::Saveas1Click() {
    if (State().world.ImageMode) return;
    const QString chosen = CurrentDialogs().saveFileName(this, kSaveFilter, kDefaultExt);
    if (chosen.isEmpty()) return;
    SaveWorldTo(chosen);
}

void TMainForm::SaveWorldTo(const QString& name) {
    const std::optional<IOError> startFileFailure =
        SaveWorldAs(CurrentSession(), FileNameBytes(name));
    FName->setText(name);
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

void TMainForm::ShowCommentary(const std::optional<std::string>& bytes) {
    ProgramState& state = State();
    // A document without commentary shows none, not the previous document's.
    CommentaryText commentary = bytes ? DecodeCommentary(*bytes) : CommentaryText{};
    state.commentSingleByte = commentary.singleByte;
    // Every line end, CR, LF or both, becomes a line break of the memo.
    QString& text = commentary.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Raw text: the plain one turns non-breaking spaces into spaces.
    QString shown = Comment->document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (shown != text) Comment->setPlainText(text);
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
    if (start.outcome == StartWorld::Outcome::Loaded) ShowDt();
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
