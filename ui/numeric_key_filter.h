// SPDX-License-Identifier: MIT
// The key filter of the numeric fields, and the conversions of their texts
// with the locale's decimal separator.
#pragma once

#include <QObject>
#include <QString>

#include "core/extended.h"

namespace korvelan {

// Lets the digits, backspace, ',', '-' and '.' through; every other typed
// character is discarded, so Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z do nothing.
// Keys that type nothing (arrows, Delete, Tab, Enter) pass.
class NumericKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when the character may be typed into a numeric field.
    static bool Passes(QChar c);

    // Installs one filter (owned by the field) on the field.
    static void Install(QObject* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The decimal separator of the default locale ('.' unless it is a single ASCII
// character).
char DecimalSeparator();

// A number as the fields show it: the general number format.
QString NumberText(Extended80 value);
// A field's text as a number; a text that is not one throws the conversion
// error that names it.
Extended80 NumberValue(const QString& text);

}  // namespace korvelan
