// SPDX-License-Identifier: MIT
// The main window's Help menu: three help files, one per language, and the
// About box.
#include "ui/aboutbox.h"
#include "ui/dialogs.h"
#include "ui/helpviewer.h"
#include "ui/mainform.h"
#include "ui/windows.h"

namespace korvelan {

namespace {

// The chosen file stays the application's help file until another command
// changes it; the viewer is then asked for that file's contents page.
void ShowApplicationHelp(QWidget* parent, const QString& helpFileName) {
    SetApplicationHelpFile(helpFileName);
    CurrentDialogs().showHelp(parent, ApplicationHelpFile());
}

}  // namespace

void TMainForm::Help1Click() {
    ShowApplicationHelp(this, QStringLiteral("KVLHLPUK.hlp"));
}

void TMainForm::RusHelpClick() {
    ShowApplicationHelp(this, QStringLiteral("KVLHlpru.hlp"));
}

void TMainForm::PolHelpClick() {
    ShowApplicationHelp(this, QStringLiteral("KVLHlppl.hlp"));
}

void TMainForm::About1Click() {
    if (AboutBox) AboutBox->exec();
}

}  // namespace korvelan
