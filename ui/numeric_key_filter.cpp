// SPDX-License-Identifier: MIT
// The key filter of the numeric fields.
#include "ui/numeric_key_filter.h"

#include <QEvent>
#include <QKeyEvent>

namespace korvelan {

bool NumericKeyFilter::Passes(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'\b' || c == u',' || c == u'-' || c == u'.';
}

void NumericKeyFilter::Install(QObject* field) {
    field->installEventFilter(new NumericKeyFilter(field));
}

bool NumericKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only typed keys: the window's menu shortcuts (Ctrl+S) still reach the menu.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace) return false;
        // Ctrl with a letter types a control character (Ctrl+C is 3): discarded.
        const bool control = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (control && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) return true;
        for (QChar c : key->text()) {
            if (c.isPrint() && !Passes(c)) return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvelan
