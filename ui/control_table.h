// SPDX-License-Identifier: MIT
// Windows build their controls from tables of control, name, caption and
// place, so that a window's layout reads as the list it is. Controls are made
// in the table's order, which is also their tab order and stacking order.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <type_traits>

namespace korvelan {

struct ControlPlace {
    // Makes the control with its caption on the parent and stores it.
    std::function<QWidget*(const QString& caption, QWidget* parent)> make;
    const char* name;
    const char* caption;
    // Left, top, width, height; a width of 0 keeps the control's own size
    // (labels).
    QRect place;
};

// A row for `control`, made as a Made (by default the control's declared
// class) from a caption and a parent.
template <class Made = void, class Declared>
ControlPlace Place(Declared*& control, const char* name, const char* caption, QRect place) {
    using Control = std::conditional_t<std::is_void_v<Made>, Declared, Made>;
    return {[&control](const QString& text, QWidget* parent) {
                auto* made = new Control(text, parent);
                control = made;
                return made;
            },
            name, caption, place};
}

// Makes each control of the table on `parent`: named, captioned and placed.
inline void MakeControls(QWidget* parent, std::initializer_list<ControlPlace> table) {
    for (const ControlPlace& row : table) {
        QWidget* control = row.make(QString::fromUtf8(row.caption), parent);
        control->setObjectName(QString::fromLatin1(row.name));
        if (row.place.width() > 0) {
            control->setGeometry(row.place);
        } else {
            control->move(row.place.topLeft());
            control->adjustSize();
        }
    }
}

}  // namespace korvelan
