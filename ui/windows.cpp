// The program's three windows.
#include "ui/windows.h"

namespace korvelan {

TMainForm* MainForm = nullptr;
TEditDlg* EditDlg = nullptr;
TAboutBox* AboutBox = nullptr;

}  // namespace korvelan
