// The main window's document commands, image commands and velocity reset.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

#include "core/step.h"
#include "documents/documents.h"
#include "documents/io_error.h"
#include "documents/world_file.h"
#include "documents/world_record.h"
#include "figures/figures.h"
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
    ProgramState& state = State();
    // Opening from the memo leaves it: the new document's commentary would
    // otherwise replace a typed change unasked. Saved under the old name.
    if (focusWidget() == Comment) CommentExit();
    state.world.ImageMode = false;
    Go->setEnabled(true);
    Null00->setEnabled(true);
    state.names.DocumentName = FileNameBytes(name);
    FName->setText(name);
    // A failure below ends the command with what was done so far kept: a record
    // read but not unpacked leaves the world as it was.
    ReadWorldFile(state.names.DocumentName, RecordBuffer());
    state.names.StartName = state.names.DocumentName;
    WriteStartFile(state.names.StartName);
    LoadWorld(RecordBuffer());
    WorldReplaced();
    state.world.StepCount = 0;
    LTime->setText("0");
    DrawWorld();
    FillListing();
    ShowDt();
    // Without a readable commentary the memo keeps the previous one.
    (void)LoadCommentary(state.names.DocumentName);
}

void TMainForm::Save1Click() {
    ProgramState& state = State();
    if (state.world.ImageMode) return;
    // A document without a name has nowhere to go.
    if (state.names.DocumentName.empty()) throw IOError(kErrInvalidFilename);
    PackWorld(state.world, RecordBuffer());
    WriteWorldFile(state.names.DocumentName, RecordBuffer());
}

void TMainForm::Saveas1Click() {
    ProgramState& state = State();
    if (state.world.ImageMode) return;
    const QString chosen = CurrentDialogs().saveFileName(this, kSaveFilter, kDefaultExt);
    if (chosen.isEmpty()) return;
    state.names.DocumentName = chosen.toStdString();
    FName->setText(chosen);
    PackWorld(state.world, RecordBuffer());
    WriteWorldFile(state.names.DocumentName, RecordBuffer());
    state.names.StartName = state.names.DocumentName;
    WriteStartFile(state.names.StartName);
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
        WriteTextFile(CommentFileName(state.names.DocumentName), CommentaryBytes(*Comment));
    } catch (...) {
        // Not saved: ask again the next time the memo is left.
        state.commentChanged = true;
        throw;
    }
}

void TMainForm::Null00Click() {
    ProgramState& state = State();
    World& world = state.world;
    if (world.ImageMode || !world.Stopped) return;
    ClearVelocities(world);
    SetNull00Caption("Yes Null");
    FillListing();
    const QString chosen = CurrentDialogs().saveFileName(this, kSaveFilter, kDefaultExt);
    if (chosen.isEmpty()) return;
    state.names.DocumentName = chosen.toStdString();
    FName->setText(chosen);
    PackWorld(world, RecordBuffer());
    WriteWorldFile(state.names.DocumentName, RecordBuffer());
    state.names.StartName = state.names.DocumentName;
    WriteStartFile(state.names.StartName);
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
    ProgramState& state = State();
    World& world = state.world;
    world.ImageMode = false;
    Go->setEnabled(true);
    Null00->setEnabled(true);
    WorldReplaced();

    std::string startName;
    if (!ReadStartFile(startName)) {
        CurrentDialogs().information(this, "The start File not found.");
        return;
    }
    state.names.StartName = startName;
    if (startName.empty()) {
        BuildFigure(world);
        state.names.DocumentName = "This is a stabil structur of taons";
        FillListing();
        FName->setText(QString::fromStdString(state.names.DocumentName));
        DrawWorld();
        return;
    }

    state.names.DocumentName = startName;
    FName->setText(QString::fromStdString(startName));
    OpenWorldFile file;
    if (!OpenWorldFileForReading(startName, file)) {
        // No message: the easy square stands in for the missing world, shown
        // at once rather than at the next repaint.
        BuildFigure(world);
        DrawWorld();
        FillListing();
        return;
    }
    ReadWorldRecord(file, RecordBuffer());
    LoadWorld(RecordBuffer());
    DrawWorld();
    FillListing();
}

void TMainForm::New1Click() {
    if (EditDlg->exec() != QDialog::Accepted) return;
    WorldReplaced();
    ProgramState& state = State();
    state.world.ImageMode = false;
    Go->setEnabled(true);
    Null00->setEnabled(true);
    FName->setText(QString::fromStdString(state.names.DocumentName));
    state.world.StepCount = 0;
    LTime->setText("0");
    DrawWorld();
    FillListing();
    ShowDt();
}

}  // namespace korvelan
