// SPDX-License-Identifier: MIT
// Numbers as the fields show and read them, with the locale's decimal separator.
#include "ui/locale_numbers.h"

#include <QLocale>

#include "core/number_text.h"

namespace korvelan {

char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 128) return static_cast<char>(point[0].unicode());
    return '.';
}

QString NumberText(Extended80 value) {
    return QString::fromStdString(FormatGeneral(value, DecimalSeparator()));
}

Extended80 NumberValue(const QString& text) {
    return ParseFloat(text.toStdString(), DecimalSeparator());
}

}  // namespace korvelan
