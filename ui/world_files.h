// SPDX-License-Identifier: MIT
// Asking before a world write replaces a file that is no world.
#pragma once

#include <QString>

class QWidget;

namespace korvelan {

// True when `name` may be written as a world: it is no file yet, a world
// file's size, or the user said Yes to replacing what it holds.
bool MayReplaceWithWorld(QWidget* parent, const QString& name);

}  // namespace korvelan
