// The help viewer. Help files are HTML under their historical .hlp names; the
// browser is told the type, since the extension says nothing to it.
#include "ui/helpviewer.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/data_files.h"
#include "ui/icon.h"

namespace korvelan {

namespace {

QString g_applicationHelpFile;

}  // namespace

QStringList HelpSearchFolders() {
    return DataFolders();
}

QString FindHelpFile(const QString& name, const QStringList& folders) {
    return FindDataFile(name, folders);
}

QString MissingHelpText(const QString& name, const QStringList& folders) {
    QString text = QStringLiteral("The help file %1 was not found.\n\nFolders searched:").arg(name);
    for (const QString& folder : folders) text += QStringLiteral("\n    ") + folder;
    return text;
}

QString ApplicationHelpFile() {
    return g_applicationHelpFile;
}

void SetApplicationHelpFile(const QString& name) {
    g_applicationHelpFile = name;
}

THelpViewer::THelpViewer(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName("HelpViewer");
    setWindowTitle("Korvelan Help");
    setWindowIcon(KorvelanIcon());
    setModal(false);
    resize(680, 560);

    Browser = new QTextBrowser(this);
    Browser->setObjectName("Browser");
    // Help files link only inside themselves; nothing outside is opened.
    Browser->setOpenExternalLinks(false);
    Browser->setOpenLinks(true);

    ContentsButton = new QPushButton("Contents", this);
    BackButton = new QPushButton("Back", this);
    ForwardButton = new QPushButton("Forward", this);
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    for (QPushButton* b : {ContentsButton, BackButton, ForwardButton}) b->setAutoDefault(false);
    connect(ContentsButton, &QPushButton::clicked, Browser, &QTextBrowser::home);
    connect(BackButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QPushButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ContentsButton);
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Browser);
}

void THelpViewer::ShowContents(const QString& name, const QStringList& folders) {
    const QString path = FindHelpFile(name, folders);
    Browser->clearHistory();
    if (path.isEmpty()) {
        Browser->setSource(QUrl());
        Browser->setPlainText(MissingHelpText(name, folders));
        setWindowTitle(QStringLiteral("Korvelan Help - %1").arg(name));
        ContentsButton->setEnabled(false);
        return;
    }
    Browser->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Korvelan Help - %1").arg(name) : title);
    ContentsButton->setEnabled(true);
}

void ShowHelpFile(QWidget* parent, const QString& name) {
    // One help window for the program; a later request replaces its file.
    static QPointer<THelpViewer> viewer;
    if (!viewer) viewer = new THelpViewer(parent);
    viewer->ShowContents(name, HelpSearchFolders());
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

}  // namespace korvelan
