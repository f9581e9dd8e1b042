// SPDX-License-Identifier: MIT
// Numbers as the fields show and read them, with the locale's decimal separator.
#pragma once

#include <QString>

#include "core/extended.h"

namespace korvelan {

// The decimal separator of the default locale ('.' unless it is a single ASCII
// character).
char DecimalSeparator();

// A number as the fields show it: the general number format.
QString NumberText(Extended80 value);
// A field's text as a number; a text that is not one throws the conversion
// error that names it.
Extended80 NumberValue(const QString& text);

}  // namespace korvelan
