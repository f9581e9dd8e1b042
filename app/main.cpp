// Korvelan: the application object, then the three windows in their order.
#include "core/step.h"
#include "core/worker_team.h"
#include "ui/aboutbox.h"
#include "ui/application.h"
#include "ui/editdlg.h"
#include "ui/mainform.h"
#include "ui/windows.h"

int main(int argc, char** argv) {
    korvelan::Application app(argc, argv);
    // The run loop steps the world on every core; the workers sleep when it stops.
    korvelan::SetStepThreads(korvelan::UsableCores());
    korvelan::MainForm = new korvelan::TMainForm;
    korvelan::EditDlg = new korvelan::TEditDlg(korvelan::MainForm);
    korvelan::AboutBox = new korvelan::TAboutBox(korvelan::MainForm);
    korvelan::MainForm->show();
    const int result = app.exec();
    delete korvelan::MainForm;
    return result;
}
