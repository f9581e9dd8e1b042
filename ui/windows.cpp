// SPDX-License-Identifier: MIT
// The program's three windows.
#include "ui/windows.h"

#include "ui/aboutbox.h"
#include "ui/editdlg.h"
#include "ui/mainform.h"

namespace korvelan {

TMainForm* MainForm = nullptr;
TEditDlg* EditDlg = nullptr;
TAboutBox* AboutBox = nullptr;

void CreateDialogs(TMainForm* main) {
    MainForm = main;
    EditDlg = new TEditDlg(MainForm);
    AboutBox = new TAboutBox(MainForm);
}

}  // namespace korvelan
