// The About box.
#pragma once

#include <QDialog>

namespace korvelan {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace korvelan
