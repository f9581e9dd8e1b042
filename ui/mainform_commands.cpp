// The main window's document commands, image commands and velocity reset.
#include "ui/mainform.h"

namespace korvelan {

void TMainForm::Open1Click() {}
void TMainForm::Save1Click() {}
void TMainForm::Saveas1Click() {}
void TMainForm::CommentChange() {}
void TMainForm::CommentExit() {}
void TMainForm::Null00Click() {}
void TMainForm::Spiral1Click() {}
void TMainForm::Daons1Click() {}
void TMainForm::New1Click() {}

}  // namespace korvelan
