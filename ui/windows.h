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

// The editor and the About box, made after the main window `main` as its
// children (deleting it deletes them); sets the three pointers above.
void CreateDialogs(TMainForm* main);

// Creates the three windows in their order and sets the three pointers above.
// Shows none of them; returns the main window. A program that drives the
// window through its controls makes a DrivenMainForm (ui/mainform_driven.h).
template <class Main = TMainForm>
Main* CreateWindows() {
    auto* main = new Main;
    CreateDialogs(main);
    return main;
}

}  // namespace korvelan
