// SPDX-License-Identifier: MIT
// The About box.
#include "ui/aboutbox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "ui/fonts.h"
#include "ui/icon.h"

namespace korvelan {

namespace {

// A face by its family names, in pixels.
QFont FaceFont(const QStringList& families, QFont::StyleHint hint, int pixels) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    return PixelFont(font, pixels);
}

// The parent owns the label, so nothing here deletes it. Scaled contents stretch the picture to 33
// by 33 should the pixmap differ in size.
QLabel* IconImage(QWidget* parent, const QString& name, int left, int top) {
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setGeometry(left, top, 33, 33);
    image->setPixmap(KorvelanIconPixmap(33));
    image->setScaledContents(true);
    return image;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("AboutBox");
    setWindowTitle("About");
    setFont(SansFont(11));
    setFixedSize(343, 222);
    setModal(true);

    // Lowered outer bevel around a raised inner one.
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(8, 8, 329, 169);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    // Inset by the outer frame's one-pixel line: 329 - 2 = 327 and 169 - 2 = 167. It is made
    // before the icons and labels, its siblings on Panel1, so they stack above it.
    auto* inner = new QFrame(Panel1);
    inner->setGeometry(1, 1, 327, 167);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setLineWidth(1);

    Image1 = IconImage(Panel1, "Image1", 16, 16);
    // Mirrors Image1: 280 + 33 = 313 leaves 16 of the panel's 329 pixels free on the right.
    ProgramIcon = IconImage(Panel1, "ProgramIcon", 280, 16);

    ProductName = new QLabel("Korvelan", Panel1);
    ProductName->setObjectName("ProductName");
    ProductName->setFont(FaceFont({"MS Serif"}, QFont::Serif, 24));
    QPalette red = ProductName->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    ProductName->setPalette(red);
    ProductName->move(107, 16);
    // No layout sizes these labels. Measuring has to follow setFont, or the larger text would be
    // cut.
    ProductName->adjustSize();

    Version = new QLabel("Version 1.1", Panel1);
    Version->setObjectName("Version");
    Version->move(136, 48);
    Version->adjustSize();

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(135, 188, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject on Escape, so the key is consumed here. Other keys reach the base
    // class, which lets Enter press the default button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Centres the box again at each showing, even if it was dragged away before. The base class goes
// first because it may place the dialog itself.
void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen =
            this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace korvelan
