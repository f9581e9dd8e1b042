// SPDX-License-Identifier: MIT
// The About box: the program's name, version and icon, closed with OK.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace korvelan {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QPushButton* OKButton;

protected:
    // There is no cancel button, so Escape must not close the box.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace korvelan
