// SPDX-License-Identifier: MIT
// Prints the type a file name has in the desktop's MIME database, and its
// comment, as a Qt program (a file dialog, a file manager) sees it.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mime_lookup NAME\n", stderr);
        return 2;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromLocal8Bit(argv[1]),
                                                           QMimeDatabase::MatchExtension);
    std::printf("%s %s\n", qPrintable(type.name()), qPrintable(type.comment()));
    return 0;
}
