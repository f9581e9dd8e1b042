// SPDX-License-Identifier: MIT
// The program's own help viewer: a window that shows a help file (HTML) by name.
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextCursor>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QWidget;

namespace korvelan {

// The text shown when no folder holds the file.
QString MissingHelpText(const QString& name, const QStringList& folders);

// The text shown in place of a picture that a help file shows and its folder
// lacks.
QString MissingPictureText(const QString& name, const QString& folder);

// The help file the help commands last chose ("" before the first).
QString ApplicationHelpFile();
void SetApplicationHelpFile(const QString& name);

// A non-modal window showing one help file at a time, from its contents page.
// Each file has a browser of its own, so each keeps its own Back and Forward
// history while another file is shown; the buttons speak the file's language.
// Ctrl+F opens a find bar over the file shown; Escape closes it.
class THelpViewer : public QDialog {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget* parent = nullptr);

    // Shows the contents page of the named file, looked for in the folders.
    void ShowContents(const QString& name, const QStringList& folders);

    QTextBrowser* Browser;  // the browser of the file shown
    QPushButton* ContentsButton;
    QPushButton* BackButton;
    QPushButton* ForwardButton;

    // The find bar: hidden until Ctrl+F.
    QWidget* FindBar;
    QLineEdit* FindEdit;
    QPushButton* FindNextButton;
    QPushButton* FindPreviousButton;
    QPushButton* FindCloseButton;
    QLabel* FindStatus;  // empty, or "not found" in the file's language

    void OpenFindBar();
    // Looks for the find text after (or before) the current match, around the
    // end of the file if need be; false when the file does not hold it.
    bool FindNext(bool backward = false);

    void reject() override;

private:
    QTextBrowser* BrowserFor(const QString& name);
    void ShowBrowser(const QString& name, QTextBrowser* browser);
    void ShowTitle();
    bool Find(bool backward, bool fromMatchStart);
    void MarkMatch();

    QStackedWidget* pages_;
    QHash<QString, QTextBrowser*> browsers_;
    QString name_;  // the file shown
    QLabel* findLabel_;
    QTextCursor match_;  // the match marked, null for none
};

// Opens (or brings forward) the help window on the contents page of the named
// file, searched in the program's data folders (DataFolders), so that an
// installed program finds its own help wherever it was put. The real help seam
// calls this.
void ShowHelpFile(QWidget* parent, const QString& name);

}  // namespace korvelan
