// SPDX-License-Identifier: MIT
// Where the program's installed data (help files and what they show, sample
// worlds) is found, wherever the installed tree has been put.
#pragma once

#include <QString>
#include <QStringList>

namespace korvelan {

// The folders that may hold the program's data, in the order they are tried:
// the data folder of the installed tree the executable sits in
// (<bindir>/../share/korvelan, as installed), then korvelan/ in each XDG data
// folder ($XDG_DATA_HOME, then $XDG_DATA_DIRS). A build tree carries a copy of
// the installed data in the same place, so a program run from its build finds
// that copy without any path of the build being compiled in.
QStringList DataFolders();

// The full path of the first readable file `name` (which may have folders in
// it, such as "samples/ring.gwo") in `folders`; empty when none has it.
QString FindDataFile(const QString& name, const QStringList& folders = DataFolders());

}  // namespace korvelan
