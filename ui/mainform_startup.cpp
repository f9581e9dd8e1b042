// The main window's start-up: view defaults, the start file and the world it
// names, or a built-in figure.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include "documents/documents.h"
#include "documents/world_file.h"
#include "figures/figures.h"
#include "ui/commentary_text.h"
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
    view.Scale = 120;
    view.TurnTheta = view.TurnPsi = view.TurnPhi = 0;
    world.ImageMode = true;
    world.FigureMode = 1;
    ComputeMatrix(view, view.TurnTheta, view.TurnPsi, view.TurnPhi);

    [&] {
        std::string startName;
        if (!ReadStartFile(startName)) {
            CreateEmptyStartFile();
            BuildFigure(world);
            state.names.DocumentName = "ThetraSpiral";
            return;
        }
        state.names.StartName = startName;
        if (startName.empty()) {
            BuildFigure(world);
            state.names.DocumentName = "ThetraSpiral";
            return;
        }
        world.ImageMode = false;
        Go->setEnabled(true);
        state.names.DocumentName = startName;
        FName->setText(QString::fromStdString(startName));

        OpenWorldFile file;
        if (!OpenWorldFileForReading(state.names.DocumentName, file)) {
            BuildFigure(world);
            FName->setText("The easy square");
            return;
        }
        ReadWorldRecord(file, RecordBuffer());
        LoadWorld(RecordBuffer());
        LoadCommentary(state.names.DocumentName);
    }();

    view.PanStep = 5;
    view.ZoomStep = 3;
    view.TurnStep = 0.01L;
    FillListing();
    ShowDt();
    world.Stopped = true;
}

void TMainForm::LoadWorld(const WorldRecord& record) {
    UnpackWorld(record, State().world);
}

bool TMainForm::LoadCommentary(const std::string& documentName) {
    std::string bytes;
    if (!ReadTextFile(CommentFileName(documentName), bytes)) return false;
    CommentaryText commentary = DecodeCommentary(bytes);
    State().commentSingleByte = commentary.singleByte;
    // Every line end, CR, LF or both, becomes a line break of the memo.
    QString& text = commentary.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Loading the same text changes nothing, and so is no change of the memo.
    // Raw text: the plain one turns non-breaking spaces into spaces.
    QString shown = Comment->document()->toRawText();
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (shown != text) Comment->setPlainText(text);
    return true;
}

}  // namespace korvelan
