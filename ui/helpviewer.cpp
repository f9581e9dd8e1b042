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
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/data_files.h"
#include "ui/icon.h"

namespace korvelan {

namespace {

// Shows HTML help files in one window, with a browser cached under each file name. ShowHelpFile
// hands a name and the data folders to ShowContents, which fetches or makes that file's browser,
// loads the page or a text naming the folders searched, and last calls ShowBrowser to make it
// current. Buttons, shortcuts and the find bar act through Browser, while signals from browsers
// not shown are ignored. A search keeps its hit in match_, which counts only while its document is
// the one shown.
QString g_applicationHelpFile;

}  // namespace

// The name goes in before the folders are appended, so a folder called "%1" is shown as it is.
// With no folders the text ends at the heading.
QString MissingHelpText(const QString& name, const QStringList& folders) {
    QString text = QStringLiteral("The help file %1 was not found.\n\nFolders searched:").arg(name);
    for (const QString& folder : folders) text += QStringLiteral("\n    ") + folder;
    return text;
}

// Both values go into one arg call, which fills %1 and %2 in a single pass; chained calls would
// replace a "%2" inside the picture's name with the folder.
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

// One row per help file: the exact name it is asked for by, and its captions as UTF-16, which
// become QStrings when they are shown.
struct ButtonCaptions {
    const char* file;
    const char16_t* contents;
    const char16_t* back;
    const char16_t* forward;
    const char16_t* find;
    const char16_t* next;
    const char16_t* previous;
    const char16_t* close;
    const char16_t* notFound;
};

// The viewer's buttons in the language of each help file; English for any other.
const ButtonCaptions kButtonCaptions[] = {
    {"KVLHLPUK.hlp", u"Contents", u"Back", u"Forward", u"Find:", u"Next", u"Previous", u"Close",
     u"Not found"},
    {"KVLHlpru.hlp", u"Содержание", u"Назад", u"Вперёд", u"Найти:", u"Следующее", u"Предыдущее",
     u"Закрыть", u"Не найдено"},
    {"KVLHlppl.hlp", u"Spis treści", u"Wstecz", u"Dalej", u"Znajdź:", u"Następne", u"Poprzednie",
     u"Zamknij", u"Nie znaleziono"},
};

const ButtonCaptions& CaptionsFor(const QString& name) {
    for (const ButtonCaptions& c : kButtonCaptions) {
        if (name == QLatin1String(c.file)) return c;
    }
    // Unknown names, the empty one at startup among them, get the first row, so the English row
    // has to stay first. The comparison above is case-sensitive.
    return kButtonCaptions[0];
}

QString FallbackTitle(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("Korvelan Help");
    return QStringLiteral("Korvelan Help - %1").arg(name);
}

// Following a link inside a file adds a fragment to its address; ShowContents drops it, so that
// page.hlp#keys still counts as page.hlp and the history is kept.
QUrl WithoutFragment(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFragment);
}

// A picture that says which picture is missing and where it was looked for.
QImage MissingPicture(const QString& text) {
    // Measured with the font used for drawing below, or the text could spill out of its box. A box
    // of 300 x 60 gives an image of 316 x 76, with 8 pixels of margin on each side.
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

    // Lets the base class look first and steps in only for pictures that come back empty, so a
    // file of zero bytes counts as missing too.
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource || !resource.toByteArray().isEmpty()) {
            return resource;
        }
        // A relative name is resolved against the page shown: pics/a.png in /help/x.hlp is
        // reported as a.png in /help/pics.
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
    // Enter in a dialog clicks an auto-default button, so with this left on, Enter in the find
    // field would press a button as well as search.
    for (QPushButton* b : {ContentsButton, BackButton, ForwardButton}) b->setAutoDefault(false);
    // The buttons act on whichever file is shown.
    connect(ContentsButton, &QPushButton::clicked, this, [this] { Browser->home(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { Browser->backward(); });
    connect(ForwardButton, &QPushButton::clicked, this, [this] { Browser->forward(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ContentsButton);
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch();

    FindBar = new QWidget(this);
    FindBar->setObjectName("FindBar");
    findLabel_ = new QLabel(FindBar);
    findLabel_->setObjectName("FindLabel");
    FindEdit = new QLineEdit(FindBar);
    FindEdit->setObjectName("FindEdit");
    findLabel_->setBuddy(FindEdit);
    FindNextButton = new QPushButton(FindBar);
    FindPreviousButton = new QPushButton(FindBar);
    FindCloseButton = new QPushButton(FindBar);
    FindStatus = new QLabel(FindBar);
    FindStatus->setObjectName("FindStatus");
    for (QPushButton* b : {FindNextButton, FindPreviousButton, FindCloseButton}) {
        b->setAutoDefault(false);
    }
    auto* findRow = new QHBoxLayout(FindBar);
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(findLabel_);
    findRow->addWidget(FindEdit, 1);
    findRow->addWidget(FindNextButton);
    findRow->addWidget(FindPreviousButton);
    findRow->addWidget(FindStatus);
    findRow->addStretch();
    findRow->addWidget(FindCloseButton);
    FindBar->hide();
    // Typing looks again from where the current match begins, so the match
    // grows with the text instead of jumping ahead.
    connect(FindEdit, &QLineEdit::textEdited, this, [this] { Find(false, true); });
    connect(FindEdit, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(FindNextButton, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(FindPreviousButton, &QPushButton::clicked, this, [this] { FindNext(true); });
    connect(FindCloseButton, &QPushButton::clicked, this, &THelpViewer::reject);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &THelpViewer::OpenFindBar);
    auto* next = new QShortcut(QKeySequence::FindNext, this);
    connect(next, &QShortcut::activated, this, [this] { FindNext(); });
    auto* previous = new QShortcut(QKeySequence::FindPrevious, this);
    connect(previous, &QShortcut::activated, this, [this] { FindNext(true); });
    auto* previousByShift = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Return), FindEdit);
    // Only while the find field itself has the focus; the shortcut takes the key before the field
    // does, so returnPressed does not also search forward.
    previousByShift->setContext(Qt::WidgetShortcut);
    connect(previousByShift, &QShortcut::activated, this, [this] { FindNext(true); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(pages_);
    layout->addWidget(FindBar);
    // Has to come last: it writes captions and states to the buttons and labels made above.
    ShowBrowser(QString(), Browser);
}

void THelpViewer::OpenFindBar() {
    FindBar->show();
    FindEdit->setFocus(Qt::ShortcutFocusReason);
    FindEdit->selectAll();
}

bool THelpViewer::FindNext(bool backward) {
    return Find(backward, false);
}

// The one search behind typing, Next and Previous. It puts the starting point in the browser's
// cursor, searches, wraps once if needed, then keeps the hit in match_ and has MarkMatch colour
// it. Empty text finds nothing and removes the mark without a "not found".
bool THelpViewer::Find(bool backward, bool fromMatchStart) {
    const QString text = FindEdit->text();
    FindStatus->clear();
    // Go on from the match shown; the browser's own cursor holds no selection,
    // so that the match is drawn in the find colour, not the selection's.
    // (A null cursor has no document to ask for.)
    const bool here = !match_.isNull() && match_.document() == Browser->document();
    // match_ carries its selection: with a hit at 10..12, Next searches from 12 and Previous from
    // 10. Without a hit in this document the browser's own cursor is the start.
    QTextCursor from = here ? match_ : Browser->textCursor();
    // Drops the selection and goes to its start: typing "hel" after "he" matched at 10..12
    // searches from 10 again and can match 10..13.
    if (fromMatchStart) from.setPosition(from.selectionStart());
    Browser->setTextCursor(from);
    bool found = false;
    if (!text.isEmpty()) {
        const QTextDocument::FindFlags flags =
            backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
        found = Browser->find(text, flags);
        if (!found) {
            // Round the end of the file, as a reader expects of Next and Previous.
            QTextCursor cursor = Browser->textCursor();
            cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
            Browser->setTextCursor(cursor);
            found = Browser->find(text, flags);
        }
        if (!found) FindStatus->setText(QString::fromUtf16(CaptionsFor(name_).notFound));
    }
    // The cursor is copied with its selection before the lines below reduce the browser's own to
    // the start of the match.
    match_ = found ? Browser->textCursor() : QTextCursor();
    QTextCursor cursor = Browser->textCursor();
    cursor.setPosition(cursor.selectionStart());
    Browser->setTextCursor(cursor);
    MarkMatch();
    return found;
}

void THelpViewer::MarkMatch() {
    QList<QTextEdit::ExtraSelection> marks;
    if (!match_.isNull() && match_.document() == Browser->document()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = match_;
        mark.format.setBackground(QColor(255, 225, 64));
        mark.format.setForeground(Qt::black);
        marks << mark;
    }
    // Marks are cleared in all browsers, as the last one may belong to a file that is no longer
    // shown.
    for (QTextBrowser* browser : browsers_) browser->setExtraSelections({});
    Browser->setExtraSelections(marks);
}

void THelpViewer::reject() {
    // Escape closes the find bar first, and only then the window.
    if (FindBar->isVisible()) {
        FindBar->hide();
        FindStatus->clear();
        match_ = QTextCursor();
        Browser->setExtraSelections({});
        Browser->setFocus();
        return;
    }
    QDialog::reject();
}

QTextBrowser* THelpViewer::BrowserFor(const QString& name) {
    if (QTextBrowser* browser = browsers_.value(name)) return browser;
    auto* browser = new HelpBrowser(pages_);
    browser->setObjectName("Browser");
    // Help files link only inside themselves; nothing outside is opened.
    browser->setOpenExternalLinks(false);
    browser->setOpenLinks(true);
    connect(browser, &QTextBrowser::backwardAvailable, this, [this, browser](bool available) {
        // A browser can emit while another is shown, as when ShowContents loads a file before
        // switching to it; ShowBrowser reads the state afresh afterwards.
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
    findLabel_->setText(QString::fromUtf16(captions.find));
    FindNextButton->setText(QString::fromUtf16(captions.next));
    FindPreviousButton->setText(QString::fromUtf16(captions.previous));
    FindCloseButton->setText(QString::fromUtf16(captions.close));
    FindStatus->clear();
    ContentsButton->setEnabled(!browser->source().isEmpty());
    BackButton->setEnabled(browser->isBackwardAvailable());
    ForwardButton->setEnabled(browser->isForwardAvailable());
    ShowTitle();
}

void THelpViewer::ShowTitle() {
    // The name stands in when there is no page or the page has no title: KVLHlppl.hlp then shows
    // as "Korvelan Help - KVLHlppl.hlp".
    const QString title = Browser->source().isEmpty() ? QString() : Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? FallbackTitle(name_) : title);
}

void THelpViewer::ShowContents(const QString& name, const QStringList& folders) {
    QTextBrowser* browser = BrowserFor(name);
    const QString path = FindDataFile(name, folders);
    if (path.isEmpty()) {
        // Dropping the old page and its history keeps Back from leading to a file that is gone,
        // and the empty source makes ShowBrowser disable Contents.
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
    // The pointer turns null if the parent is destroyed and takes the viewer with it; the next
    // request then makes a new one under its own parent. Closing only hides the window, so the
    // histories outlive it.
    if (!viewer) viewer = new THelpViewer(parent);
    viewer->ShowContents(name, DataFolders());
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

}  // namespace korvelan
