// SPDX-License-Identifier: MIT
// The key filter of the numeric fields.
#pragma once

#include <QChar>
#include <QObject>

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

}  // namespace korvelan
