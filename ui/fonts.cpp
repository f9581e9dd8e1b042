// SPDX-License-Identifier: MIT
#include "ui/fonts.h"

#include <QApplication>

namespace korvelan {

// Builds fonts sized in pixels, so that layouts measured in pixels fit them; the application's own
// family ends the list of faces, read from the copy before setFamilies replaces it.
QFont SansFont(int pixels) {
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), font.family()});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

QFont PixelFont(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace korvelan
