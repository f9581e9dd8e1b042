// The program's three windows, created once at start in this order.
#pragma once

namespace korvelan {

class TMainForm;
class TEditDlg;
class TAboutBox;

extern TMainForm* MainForm;
extern TEditDlg* EditDlg;
extern TAboutBox* AboutBox;

}  // namespace korvelan
