// SPDX-License-Identifier: MIT
// The program's icon, painted in code so the window needs no image files.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace korvelan {

// The icon at one size in pixels (square); the same picture as data/korvelan.svg.
QPixmap KorvelanIconPixmap(int size);

// Pixmaps at 16, 32, 48, 64, 128 and 256 pixels.
QIcon KorvelanIcon();

}  // namespace korvelan
