// SPDX-License-Identifier: MIT
// The face the windows are laid out for.
#pragma once

#include <QFont>

namespace korvelan {

// "MS Sans Serif" where it exists, else a sans font of its width (Arial's
// metrics), else the default sans font; the fixed layouts are measured for it.
QFont SansFont(int pixels);

// `base` at a size in pixels, bold or not: the fixed layouts are measured in
// pixels, not points.
QFont PixelFont(const QFont& base, int pixels, bool bold = false);

}  // namespace korvelan
