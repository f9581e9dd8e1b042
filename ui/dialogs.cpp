// SPDX-License-Identifier: MIT
// The real file dialogs, message boxes and help.
#include "ui/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

#include "ui/helpviewer.h"

namespace korvelan {

namespace {

// Puts Qt's modal dialogs behind virtual methods, so that callers reach them through
// CurrentDialogs() and a replacement can answer instead. The file name methods share
// RunFileDialog, which turns the program's bar-separated filters into Qt's form and returns an
// empty string on cancel. Which object answers depends on one shared pointer, set by SetDialogs
// and read at each CurrentDialogs() call.
Dialogs g_realDialogs;
// Null means that g_realDialogs answers. The pointer does not own its object.
Dialogs* g_dialogs = nullptr;

const QString kErrorTitle = QStringLiteral("Mivoret");
const QString kConfirmTitle = QStringLiteral("Confirm");

QString RunFileDialog(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                      QFileDialog::AcceptMode mode, const QString& proposed = {}) {
    QFileDialog dialog(parent);
    if (!proposed.isEmpty()) {
        const QFileInfo info(proposed);
        // When the proposed folder is gone, the dialog keeps its own starting folder but still
        // gets the file name.
        if (info.dir().exists()) dialog.setDirectory(info.dir());
        dialog.selectFile(info.fileName());
    }
    dialog.setAcceptMode(mode);
    // A typed name of a missing file is returned too; the caller reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(QtFileFilters(filter));
    dialog.setDefaultSuffix(defaultSuffix);
    // A save dialog asks before it lets an existing file be replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace

QStringList QtFileFilters(const QString& filter) {
    // "Description|pattern|Description|pattern": Qt takes the patterns from the
    // last parenthesised group, so the description's own group is replaced by
    // the pattern that applies.
    static const QRegularExpression trailingGroup(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps through whole pairs; a last description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingGroup);
        QString patterns = parts[i + 1];
        // Qt separates patterns by spaces: "Images (all)|*.png;*.bmp" gives "Images (*.png
        // *.bmp)".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both values go in with one arg() call, so a "%2" inside the description is not taken for
        // a place marker.
        filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    // A filter without any bar has no pair and is passed on unchanged, so the list is not left
    // empty.
    if (filters.isEmpty()) filters << filter;
    return filters;
}

QString Dialogs::openFileName(QWidget* parent, const QString& filter,
                              const QString& defaultSuffix) {
    return RunFileDialog(parent, filter, defaultSuffix, QFileDialog::AcceptOpen);
}

QString Dialogs::saveFileName(QWidget* parent, const QString& filter,
                              const QString& defaultSuffix) {
    return RunFileDialog(parent, filter, defaultSuffix, QFileDialog::AcceptSave);
}

QString Dialogs::saveFileNameFrom(QWidget* parent, const QString& filter,
                                  const QString& defaultSuffix, const QString& proposed) {
    return RunFileDialog(parent, filter, defaultSuffix, QFileDialog::AcceptSave, proposed);
}

// Runs the same dialog as saveFileName, but as a method of its own it can be overridden
// separately.
QString Dialogs::exportFileName(QWidget* parent, const QString& filter,
                                const QString& defaultSuffix) {
    return RunFileDialog(parent, filter, defaultSuffix, QFileDialog::AcceptSave);
}

std::optional<QString> Dialogs::askText(QWidget* parent, const QString& title, const QString& label,
                                        const QString& text) {
    // Tells a cancelled box from an accepted empty text, as both can return an empty string.
    bool ok = false;
    QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return answer;
}

void Dialogs::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, kErrorTitle, text);
}

void Dialogs::errorAbout(QWidget* parent, const QString& text, const QString& subject) {
    // Built by hand because the static critical() call takes no informative text.
    QMessageBox box(QMessageBox::Critical, kErrorTitle, text, QMessageBox::Ok, parent);
    box.setInformativeText(subject);
    box.exec();
}

void Dialogs::information(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Information"), text);
}

bool Dialogs::confirm(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, kConfirmTitle, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

Dialogs::Answer Dialogs::confirmOrCancel(QWidget* parent, const QString& text) {
    // Yes is the default button, so Enter alone answers Yes.
    const QMessageBox::StandardButton answer = QMessageBox::question(
        parent, kConfirmTitle, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes);
    if (answer == QMessageBox::Yes) return Answer::Yes;
    if (answer == QMessageBox::No) return Answer::No;
    // Whatever is neither Yes nor No counts as Cancel, so closing the box does not pass for a
    // decision.
    return Answer::Cancel;
}

void Dialogs::showHelp(QWidget* parent, const QString& helpFileName) {
    ShowHelpFile(parent, helpFileName);
}

Dialogs& CurrentDialogs() {
    return g_dialogs ? *g_dialogs : g_realDialogs;
}

// The object must outlive its use here: call this again with nullptr before destroying it, or
// CurrentDialogs() returns a dangling reference. There is no lock around the pointer.
void SetDialogs(Dialogs* dialogs) {
    g_dialogs = dialogs;
}

}  // namespace korvelan
