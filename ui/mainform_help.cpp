// The main window's Help menu.
#include "ui/mainform.h"

namespace korvelan {

void TMainForm::Help1Click() {}
void TMainForm::RusHelpClick() {}
void TMainForm::PolHelpClick() {}
void TMainForm::About1Click() {}

}  // namespace korvelan
