// SPDX-License-Identifier: MIT
// Every file dialog, message box and help request goes through here, so tests
// can replace them with scripted answers.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace korvelan {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Empty result: the user cancelled. defaultSuffix is appended to a name typed
    // without extension. The save dialogs ask before replacing an existing file.
    virtual QString openFileName(QWidget* parent, const QString& filter,
                                 const QString& defaultSuffix);
    virtual QString saveFileName(QWidget* parent, const QString& filter,
                                 const QString& defaultSuffix);
    // The same, starting in the folder of `proposed` with its file name filled in.
    virtual QString saveFileNameFrom(QWidget* parent, const QString& filter,
                                     const QString& defaultSuffix, const QString& proposed);
    // The save dialog for a file that is not a world (an image, a table).
    virtual QString exportFileName(QWidget* parent, const QString& filter,
                                   const QString& defaultSuffix);
    // One line of text, `text` proposed; nullopt: the user cancelled.
    virtual std::optional<QString> askText(QWidget* parent, const QString& title,
                                           const QString& label, const QString& text);
    // The "Mivoret" error box.
    virtual void error(QWidget* parent, const QString& text);
    // The same box with what the text refers to (a file, a pass) as its
    // informative text, so that the text itself stands as it is.
    virtual void errorAbout(QWidget* parent, const QString& text, const QString& subject);
    virtual void information(QWidget* parent, const QString& text);
    // A confirmation with Yes and No; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text);
    // A confirmation with Yes, No and Cancel (Escape is Cancel).
    enum class Answer { Yes, No, Cancel };
    virtual Answer confirmOrCancel(QWidget* parent, const QString& text);
    // Shows a help file's contents page.
    virtual void showHelp(QWidget* parent, const QString& helpFileName);
};

// "Description|pattern|..." filters as Qt's file dialog takes them:
// "Taons files (*.gwo)|*.gwo" gives "Taons files (*.gwo)".
QStringList QtFileFilters(const QString& filter);

// The dialogs in use; never null.
Dialogs& CurrentDialogs();
// Replaces them (nullptr restores the real ones); the caller keeps ownership.
void SetDialogs(Dialogs* dialogs);

}  // namespace korvelan
