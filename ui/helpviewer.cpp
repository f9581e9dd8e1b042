// SPDX-License-Identifier: MIT
// The help viewer. Help files are HTML under their historical .hlp names; the
// browser is told the type, since the extension says nothing to it.
#include "ui/helpviewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/data_files.h"
#include "ui/icon.h"

namespace korvelan {

namespace {

QString g_applicationHelpFile;

}  // namespace

QString MissingHelpText(const QString& name, const QStringList& folders) {
    QString text = QStringLiteral("The help file %1 was not found.\n\nFolders searched:").arg(name);
    for (const QString& folder : folders) text += QStringLiteral("\n    ") + folder;
    return text;
}

QString MissingPictureText(const QString& name, const QString& folder) {
    return QStringLiteral("The picture %1 was not found.\n\nFolders searched:\n    %2")
        .arg(name, folder);
}

QString ApplicationHelpFile() {
    return g_applicationHelpFile;
}

void SetApplicationHelpFile(const QString& name) {
    g_applicationHelpFile = name;
}

namespace {

struct ButtonCaptions {
    const char* file;
    const char16_t* contents;
    const char16_t* back;
    const char16_t* forward;
};

// The viewer's buttons in the language of each help file; English for any other.
const ButtonCaptions kButtonCaptions[] = {
    {"KVLHLPUK.hlp", u"Contents", u"Back", u"Forward"},
    {"KVLHlpru.hlp", u"Содержание", u"Назад", u"Вперёд"},
    {"KVLHlppl.hlp", u"Spis treści", u"Wstecz", u"Dalej"},
};

const ButtonCaptions& CaptionsFor(const QString& name) {
    for (const ButtonCaptions& c : kButtonCaptions) {
        if (name == QLatin1String(c.file)) return c;
    }
    return kButtonCaptions[0];
}

QString FallbackTitle(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("Korvelan Help");
    return QStringLiteral("Korvelan Help - %1").arg(name);
}

QUrl WithoutFragment(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFragment);
}

// A picture that says which picture is missing and where it was looked for.
QImage MissingPicture(const QString& text) {
    const QFontMetrics metrics(QApplication::font());
    const int margin = 8;
    const QRect textBox =
        metrics.boundingRect(QRect(0, 0, 480, 10000), Qt::AlignLeft | Qt::TextWordWrap, text);
    QImage image(textBox.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    painter.setPen(Qt::darkGray);
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(textBox.translated(margin, margin), Qt::AlignLeft | Qt::TextWordWrap, text);
    painter.end();
    image.setText(QStringLiteral("Description"), text);
    return image;
}

// A browser whose missing pictures say so instead of showing a broken icon.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource || !resource.toByteArray().isEmpty()) {
            return resource;
        }
        const QFileInfo picture(source().resolved(name).toLocalFile());
        return MissingPicture(MissingPictureText(picture.fileName(), picture.absolutePath()));
    }
};

}  // namespace

THelpViewer::THelpViewer(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName("HelpViewer");
    setWindowTitle("Korvelan Help");
    setWindowIcon(KorvelanIcon());
    setModal(false);
    // Wide enough for the screenshots of the editor in the help files.
    resize(880, 640);

    pages_ = new QStackedWidget(this);
    Browser = BrowserFor(QString());

    ContentsButton = new QPushButton(this);
    BackButton = new QPushButton(this);
    ForwardButton = new QPushButton(this);
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    for (QPushButton* b : {ContentsButton, BackButton, ForwardButton}) b->setAutoDefault(false);
    // The buttons act on whichever file is shown.
    connect(ContentsButton, &QPushButton::clicked, this, [this] { Browser->home(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { Browser->backward(); });
    connect(ForwardButton, &QPushButton::clicked, this, [this] { Browser->forward(); });
    ShowBrowser(QString(), Browser);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ContentsButton);
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(pages_);
}

QTextBrowser* THelpViewer::BrowserFor(const QString& name) {
    if (QTextBrowser* browser = browsers_.value(name)) return browser;
    auto* browser = new HelpBrowser(pages_);
    browser->setObjectName("Browser");
    // Help files link only inside themselves; nothing outside is opened.
    browser->setOpenExternalLinks(false);
    browser->setOpenLinks(true);
    connect(browser, &QTextBrowser::backwardAvailable, this, [this, browser](bool available) {
        if (browser == Browser) BackButton->setEnabled(available);
    });
    connect(browser, &QTextBrowser::forwardAvailable, this, [this, browser](bool available) {
        if (browser == Browser) ForwardButton->setEnabled(available);
    });
    connect(browser, &QTextBrowser::sourceChanged, this, [this, browser] {
        if (browser == Browser) ShowTitle();
    });
    pages_->addWidget(browser);
    browsers_.insert(name, browser);
    return browser;
}

void THelpViewer::ShowBrowser(const QString& name, QTextBrowser* browser) {
    name_ = name;
    Browser = browser;
    pages_->setCurrentWidget(browser);
    const ButtonCaptions& captions = CaptionsFor(name);
    ContentsButton->setText(QString::fromUtf16(captions.contents));
    BackButton->setText(QString::fromUtf16(captions.back));
    ForwardButton->setText(QString::fromUtf16(captions.forward));
    ContentsButton->setEnabled(!browser->source().isEmpty());
    BackButton->setEnabled(browser->isBackwardAvailable());
    ForwardButton->setEnabled(browser->isForwardAvailable());
    ShowTitle();
}

void THelpViewer::ShowTitle() {
    const QString title = Browser->source().isEmpty() ? QString() : Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? FallbackTitle(name_) : title);
}

void THelpViewer::ShowContents(const QString& name, const QStringList& folders) {
    QTextBrowser* browser = BrowserFor(name);
    const QString path = FindDataFile(name, folders);
    if (path.isEmpty()) {
        browser->setSource(QUrl());
        browser->clearHistory();
        browser->setPlainText(MissingHelpText(name, folders));
    } else {
        const QUrl contents = QUrl::fromLocalFile(path);
        // Another copy of the file, or none before: its old history leads nowhere.
        if (WithoutFragment(browser->source()) != contents) {
            browser->setSource(QUrl());
            browser->clearHistory();
        }
        // Back from the contents returns to where the reader was in this file.
        browser->setSource(contents, QTextDocument::HtmlResource);
    }
    ShowBrowser(name, browser);
}

void ShowHelpFile(QWidget* parent, const QString& name) {
    // One help window for the program; a later request replaces its file.
    static QPointer<THelpViewer> viewer;
    if (!viewer) viewer = new THelpViewer(parent);
    viewer->ShowContents(name, DataFolders());
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

}  // namespace korvelan
