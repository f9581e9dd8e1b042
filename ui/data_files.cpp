// SPDX-License-Identifier: MIT
// Where the program's installed data is found.
#include "ui/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvelan {

QStringList DataFolders() {
    QStringList folders;
    // Relative, so that a moved install still finds its own data.
    folders << QDir::cleanPath(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/" KORVELAN_DATADIR_FROM_BINDIR));
    for (const QString& base :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders << QDir(base).filePath(QStringLiteral("korvelan"));
    }
    folders.removeDuplicates();
    return folders;
}

QString FindDataFile(const QString& name, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder), name);
        if (file.isFile() && file.isReadable()) return file.absoluteFilePath();
    }
    return {};
}

}  // namespace korvelan
