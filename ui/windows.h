// SPDX-License-Identifier: MIT
// The program's three windows, created once at start in this order.
#pragma once

namespace korvelan {

class TMainForm;
class TEditDlg;
class TAboutBox;

extern TMainForm* MainForm;
extern TEditDlg* EditDlg;
extern TAboutBox* AboutBox;

// Creates the three windows in their order, the editor and the About box as
// children of the main window (deleting it deletes them), and sets the three
// pointers above. Shows none of them; returns the main window.
TMainForm* CreateWindows();

}  // namespace korvelan
