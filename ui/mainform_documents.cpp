// SPDX-License-Identifier: MIT
// The main window's documents: New, Open, Save, Save As, Revert, Export
// Image..., the commentary memo beside the world, and the document's name.
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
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
#include "ui/export_file.h"
#include "ui/file_names.h"
#include "ui/mainform.h"
#include "ui/mainform_widgets.h"
#include "ui/program_state.h"
#include "ui/windows.h"
#include "ui/world_files.h"

namespace korvelan {
namespace {

// What the view area shows: the drawn image with the controls that lie over
// its top edge, not the parts of the drawing they cover.
QImage ShownViewImage(const TMainForm& form, QWidget& client) {
    const ViewArea area = form.CurrentViewArea();
    const QRect shown = QRect(0, 0, area.width, area.panelTop).intersected(client.rect());
    return client.grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
}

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

void TMainForm::Revert1Click() {
    ProgramState& state = State();
    // A built figure standing in for a world has a caption or a missing
    // file for a name: nothing to go back to (Save then asks for a name too).
    if (state.world.ImageMode || !state.names.HasDocument) return;
    const UnkeptWork work = WorkSinceKept();
    if (work.passes != 0 || work.changed) {
        const std::string& name = state.names.DocumentName;
        const std::string base = name.substr(name.find_last_of('/') + 1);
        const std::string what = work.passes == 0 ? std::string("the changes")
                                 : work.passes == 1
                                     ? std::string("the 1 pass")
                                     : "the " + std::to_string(work.passes) + " passes";
        const std::string question = "Discard " + what + " made since " + base + " was " +
                                     (state.keptBySave ? "saved" : "opened") + "?";
        if (!CurrentDialogs().confirm(this, FileNameFromBytes(question))) return;
    }
    // Every byte of the name kept: it need not be UTF-8.
    OpenFile(FileNameFromBytes(state.names.DocumentName));
}

void TMainForm::ExportImage1Click() {
    if (State().world.ImageMode) return;
    const QString chosen = CurrentDialogs().exportFileName(this, kPngFilter, "png");
    if (chosen.isEmpty()) return;
    WritePngFile(chosen, ShownViewImage(*this, *Client));
}

}  // namespace korvelan
