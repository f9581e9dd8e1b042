// The gravon editor dialog.
#pragma once

#include <QDialog>

namespace korvelan {

class TEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEditDlg(QWidget* parent = nullptr);
};

}  // namespace korvelan
