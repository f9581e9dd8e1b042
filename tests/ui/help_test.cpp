// SPDX-License-Identifier: MIT
// Help: the three commands and their shortcuts reach the help seam with their
// file names; the viewer finds a file in its folders or says it is missing; the
// shipped help files are complete in each language; the painted icon matches
// the shipped one.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "ui/data_files.h"
#include "ui/helpviewer.h"
#include "ui/icon.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

struct HelpCommand {
    const char* caption;
    QKeyCombination shortcut;
    const char* file;
    QAction* DrivenMainForm::*action;
};

const HelpCommand kHelpCommands[] = {
    {"English Help", Qt::Key_F1, "KVLHLPUK.hlp", &DrivenMainForm::Help1},
    {"Russian Help", Qt::CTRL | Qt::Key_F1, "KVLHlpru.hlp", &DrivenMainForm::RusHelp},
    {"Poland Help", Qt::SHIFT | Qt::Key_F1, "KVLHlppl.hlp", &DrivenMainForm::PolHelp},
};

class HelpTest : public WindowTest {};

TEST_F(HelpTest, ShortcutsAskTheSeamForTheirFiles) {
    StartProgram();
    for (const HelpCommand& c : kHelpCommands) {
        SCOPED_TRACE(c.caption);
        QAction* action = form->*c.action;
        EXPECT_EQ(action->text(), c.caption);
        EXPECT_EQ(action->shortcut(), QKeySequence(c.shortcut));
        dialogs.helpFiles.clear();
        QTest::keyClick(form, c.shortcut.key(), c.shortcut.keyboardModifiers());
        EXPECT_EQ(dialogs.helpFiles, QStringList{c.file});
        EXPECT_EQ(ApplicationHelpFile(), c.file) << "the choice stays until the next command";
    }
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(empty_.isValid());
        ASSERT_TRUE(holder_.isValid());
        Write("KVLHlppl.hlp",
              "<html><head><title>Pomoc testowa</title></head>"
              "<body><h1>Spis tre\xc5\x9b"
              "ci</h1><p><a href=\"#daleko\">Dalej w tek\xc5\x9b"
              "cie</a></p><p>Tekst pomocy.</p>"
              "<h2><a name=\"daleko\"></a>Daleko</h2></body></html>");
        Write("KVLHLPUK.hlp",
              "<html><head><title>Test help</title></head>"
              "<body><h1>Contents</h1><p><a href=\"#far\">Further on</a></p>"
              "<h2><a name=\"far\"></a>Far</h2></body></html>");
    }
    void Write(const QString& name, const QByteArray& html) {
        QFile file(holder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }
    QStringList Folders() const { return {empty_.path(), holder_.path()}; }

    QTemporaryDir empty_, holder_;
};

// Follows the first link of the page shown, with the keyboard as a reader would.
void FollowFirstLink(QTextBrowser* browser) {
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
}

TEST_F(ViewerTest, FindsTheFileInTheFirstFolderThatHasIt) {
    EXPECT_EQ(FindDataFile("KVLHlppl.hlp", Folders()),
              QDir(holder_.path()).absoluteFilePath("KVLHlppl.hlp"));
    EXPECT_TRUE(FindDataFile("KVLHlpru.hlp", Folders()).isEmpty());
    EXPECT_TRUE(FindDataFile("KVLHlppl.hlp", {empty_.path()}).isEmpty());
}

TEST_F(ViewerTest, ShowsTheFileAsHtml) {
    THelpViewer viewer;
    viewer.ShowContents("KVLHlppl.hlp", Folders());
    const QString text = viewer.Browser->toPlainText();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Spis treści"))) << text.toStdString();
    EXPECT_FALSE(text.contains("<h1>")) << "the .hlp name must not make it plain text";
    EXPECT_EQ(viewer.windowTitle(), "Pomoc testowa");
    EXPECT_FALSE(viewer.isModal());
}

TEST_F(ViewerTest, SaysInItsWindowWhenTheFileIsMissing) {
    THelpViewer viewer;
    viewer.ShowContents("KVLHlppl.hlp", Folders());
    viewer.ShowContents("KVLHlpru.hlp", Folders());
    const QString text = viewer.Browser->toPlainText();
    EXPECT_TRUE(text.startsWith("The help file KVLHlpru.hlp was not found.")) << text.toStdString();
    for (const QString& folder : Folders()) EXPECT_TRUE(text.contains(folder));
    EXPECT_EQ(text, MissingHelpText("KVLHlpru.hlp", Folders()));
    EXPECT_FALSE(viewer.ContentsButton->isEnabled());
    EXPECT_FALSE(viewer.BackButton->isEnabled()) << "Back must not lead into another file";
    EXPECT_EQ(viewer.windowTitle(), "Korvelan Help - KVLHlpru.hlp");
}

// Each file keeps its own history: Back never leads from one language into
// another, and coming back to a file finds its history where it was.
TEST_F(ViewerTest, EachFileKeepsItsOwnHistory) {
    THelpViewer viewer;
    EXPECT_EQ(viewer.windowTitle(), "Korvelan Help");
    viewer.ShowContents("KVLHLPUK.hlp", Folders());
    QTextBrowser* english = viewer.Browser;
    EXPECT_FALSE(viewer.BackButton->isEnabled());
    FollowFirstLink(english);
    ASSERT_EQ(english->source().fragment(), "far");
    EXPECT_TRUE(viewer.BackButton->isEnabled());

    viewer.ShowContents("KVLHlppl.hlp", Folders());
    EXPECT_NE(viewer.Browser, english);
    EXPECT_EQ(viewer.windowTitle(), "Pomoc testowa");
    EXPECT_FALSE(viewer.BackButton->isEnabled());
    FollowFirstLink(viewer.Browser);
    EXPECT_EQ(viewer.Browser->source().fragment(), "daleko");
    QTest::mouseClick(viewer.BackButton, Qt::LeftButton);
    EXPECT_EQ(viewer.Browser->source().fileName(), "KVLHlppl.hlp");
    EXPECT_TRUE(viewer.Browser->source().fragment().isEmpty());
    EXPECT_FALSE(viewer.BackButton->isEnabled());
    EXPECT_TRUE(viewer.ForwardButton->isEnabled());

    // F1 again: the English contents, and Back returns to where the reader was.
    viewer.ShowContents("KVLHLPUK.hlp", Folders());
    EXPECT_EQ(viewer.Browser, english);
    EXPECT_EQ(viewer.windowTitle(), "Test help");
    EXPECT_TRUE(viewer.Browser->source().fragment().isEmpty());
    EXPECT_FALSE(viewer.ForwardButton->isEnabled());
    ASSERT_TRUE(viewer.BackButton->isEnabled());
    QTest::mouseClick(viewer.BackButton, Qt::LeftButton);
    EXPECT_EQ(viewer.Browser->source().fragment(), "far");
    QTest::mouseClick(viewer.ContentsButton, Qt::LeftButton);
    EXPECT_TRUE(viewer.Browser->source().fragment().isEmpty());
}

TEST_F(ViewerTest, ButtonsSpeakTheLanguageOfTheFileShown) {
    const struct {
        const char* file;
        const char* contents;
        const char* back;
        const char* forward;
    } cases[] = {
        {"KVLHlppl.hlp", "Spis tre\u015bci", "Wstecz", "Dalej"},
        {"KVLHlpru.hlp", "\u0421\u043e\u0434\u0435\u0440\u0436\u0430\u043d\u0438\u0435",
         "\u041d\u0430\u0437\u0430\u0434", "\u0412\u043f\u0435\u0440\u0451\u0434"},
        {"KVLHLPUK.hlp", "Contents", "Back", "Forward"},
    };
    THelpViewer viewer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        viewer.ShowContents(c.file, Folders());  // the Russian one is missing here
        EXPECT_EQ(viewer.ContentsButton->text(), QString::fromUtf8(c.contents));
        EXPECT_EQ(viewer.BackButton->text(), QString::fromUtf8(c.back));
        EXPECT_EQ(viewer.ForwardButton->text(), QString::fromUtf8(c.forward));
    }
}

// Ctrl+F opens the find bar in the file's language; Return and Next go to the
// following match, round the end of the file; Previous goes back; the match is
// marked; a text the file lacks says so; Escape closes the bar, then the window.
TEST_F(ViewerTest, FindBarFindsMarksAndCloses) {
    Write("KVLHlppl.hlp",
          "<html><head><title>Pomoc testowa</title></head><body><h1>Spis tre\xc5\x9b"
          "ci</h1><p>pierwszy gravon</p><p>nic</p><p>drugi gravon</p></body></html>");
    THelpViewer viewer;
    viewer.show();
    viewer.ShowContents("KVLHlppl.hlp", Folders());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_FALSE(viewer.FindBar->isVisible());
    QTest::keyClick(viewer.Browser, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(viewer.FindBar->isVisible());
    EXPECT_TRUE(viewer.FindEdit->hasFocus());
    EXPECT_EQ(viewer.FindNextButton->text(), QString::fromUtf8("Nast\xc4\x99pne"));

    const QString text = viewer.Browser->toPlainText();
    const int first = text.indexOf("gravon");
    const int second = text.indexOf("gravon", first + 1);
    QTest::keyClicks(viewer.FindEdit, "gravon");
    EXPECT_EQ(viewer.Browser->textCursor().selectionStart(), first);
    ASSERT_EQ(viewer.Browser->extraSelections().size(), 1) << "the match is marked";
    EXPECT_EQ(viewer.Browser->extraSelections().front().cursor.selectedText(), "gravon");
    QTest::keyClick(viewer.FindEdit, Qt::Key_Return);
    EXPECT_EQ(viewer.Browser->textCursor().selectionStart(), second);
    QTest::mouseClick(viewer.FindNextButton, Qt::LeftButton);
    EXPECT_EQ(viewer.Browser->textCursor().selectionStart(), first) << "round the end";
    QTest::mouseClick(viewer.FindPreviousButton, Qt::LeftButton);
    EXPECT_EQ(viewer.Browser->textCursor().selectionStart(), second) << "back round the start";
    EXPECT_TRUE(viewer.FindStatus->text().isEmpty());

    viewer.FindEdit->clear();
    QTest::keyClicks(viewer.FindEdit, "kwark");
    EXPECT_EQ(viewer.FindStatus->text(), "Nie znaleziono");
    EXPECT_FALSE(viewer.Browser->textCursor().hasSelection());
    EXPECT_TRUE(viewer.Browser->extraSelections().isEmpty());

    QTest::keyClick(viewer.FindEdit, Qt::Key_Escape);
    EXPECT_FALSE(viewer.FindBar->isVisible());
    EXPECT_TRUE(viewer.isVisible()) << "the first Escape closes only the find bar";
    QTest::keyClick(viewer.Browser, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(ViewerTest, FindBarSpeaksTheLanguageOfTheFileShown) {
    const struct {
        const char* file;
        const char* find;
        const char* notFound;
    } cases[] = {
        {"KVLHLPUK.hlp", "Find:", "Not found"},
        {"KVLHlppl.hlp", "Znajd\xc5\xba:", "Nie znaleziono"},
    };
    THelpViewer viewer;
    viewer.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        viewer.ShowContents(c.file, Folders());
        viewer.OpenFindBar();
        viewer.FindEdit->setText("zzzz");
        EXPECT_FALSE(viewer.FindNext());
        EXPECT_EQ(viewer.FindStatus->text(), QString::fromUtf8(c.notFound));
        EXPECT_EQ(viewer.FindBar->findChild<QLabel*>("FindLabel")->text(),
                  QString::fromUtf8(c.find));
    }
}

// A picture the file shows but its folder lacks: the page still shows, and the
// picture's place says what is missing and where it was looked for.
TEST_F(ViewerTest, AMissingPictureSaysWhereItWasLookedFor) {
    Write("KVLHLPUK.hlp",
          "<html><head><title>Test help</title></head>"
          "<body><p>Before.</p><p><img src=\"nothere.png\" alt=\"A picture\"></p>"
          "<p>After.</p></body></html>");
    THelpViewer viewer;
    viewer.ShowContents("KVLHLPUK.hlp", Folders());
    EXPECT_TRUE(viewer.Browser->toPlainText().contains("After."));
    const QVariant picture =
        viewer.Browser->loadResource(QTextDocument::ImageResource, QUrl("nothere.png"));
    ASSERT_EQ(picture.typeId(), QMetaType::QImage);
    const QImage image = picture.value<QImage>();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.text("Description"), MissingPictureText("nothere.png", holder_.path()));
    EXPECT_TRUE(MissingPictureText("nothere.png", holder_.path()).contains(holder_.path()));
}

TEST(HelpWindow, OpensBesideTheMainWindowAndIsReused) {
    QWidget parent;
    ShowHelpFile(&parent, "KVLHLPUK.hlp");
    auto viewers = parent.findChildren<THelpViewer*>();
    ASSERT_EQ(viewers.size(), 1);
    THelpViewer* viewer = viewers.front();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isModal());
    // Run from a build, the files are found in the build's copy of the installed data.
    EXPECT_EQ(viewer->windowTitle(), "Korvelan Help");
    ShowHelpFile(&parent, "KVLHlpru.hlp");
    EXPECT_EQ(parent.findChildren<THelpViewer*>().size(), 1);
    EXPECT_EQ(viewer->windowTitle(), QString::fromUtf8("Справка Korvelan"));
}

// The captions of every menu command; they stay English in every language.
const char* const kMenuCaptions[] = {
    "New",
    "Open",
    "Save",
    "Save As ...",
    "Exit",
    "Show Images",
    "Taons",
    "Spiral",
    "ShowSpin",
    "Show Numbers of Points",
    "Move to center",
    "Left",
    "Right",
    "Up",
    "Down",
    "English Help",
    "Russian Help",
    "Poland Help",
    "About",
};

struct HelpFile {
    const char* name;
    const char* lang;
    const char* contentsHeading;
};

const HelpFile kHelpFiles[] = {
    {"KVLHLPUK.hlp", "en", "Contents"},
    {"KVLHlpru.hlp", "ru", "Содержание"},
    {"KVLHlppl.hlp", "pl", "Spis treści"},
};

// Opening and closing tags nest properly (void elements and comments aside).
bool TagsBalance(const QString& html, QString& problem) {
    static const QSet<QString> kVoid = {"meta", "br", "hr", "img", "!doctype"};
    static const QRegularExpression kTag("<(/?)([!a-zA-Z][a-zA-Z0-9]*)[^>]*>");
    static const QRegularExpression kComment("<!--.*?-->",
                                             QRegularExpression::DotMatchesEverythingOption);
    const QString tags = QString(html).remove(kComment);
    QStringList open;
    for (auto it = kTag.globalMatch(tags); it.hasNext();) {
        const auto m = it.next();
        const QString tag = m.captured(2).toLower();
        if (kVoid.contains(tag)) continue;
        if (m.captured(1).isEmpty()) {
            open << tag;
        } else if (open.isEmpty() || open.takeLast() != tag) {
            problem = "unexpected </" + tag + "> at " + QString::number(m.capturedStart());
            return false;
        }
    }
    problem = open.join(' ');
    return open.isEmpty();
}

TEST(HelpFiles, EachLanguageIsCompleteHtml) {
    for (const HelpFile& f : kHelpFiles) {
        SCOPED_TRACE(f.name);
        QFile file(QDir(KORVELAN_SOURCE_DATADIR).filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
        EXPECT_TRUE(html.contains(QString("<html lang=\"%1\">").arg(f.lang)));
        EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
        QString problem;
        EXPECT_TRUE(TagsBalance(html, problem)) << problem.toStdString();

        // The contents page links to sections that exist, and covers them all.
        static const QRegularExpression kLink("href=\"#([a-z]+)\"");
        static const QRegularExpression kTarget("<a name=\"([a-z]+)\">");
        QSet<QString> links, targets;
        for (auto it = kLink.globalMatch(html); it.hasNext();) links << it.next().captured(1);
        for (auto it = kTarget.globalMatch(html); it.hasNext();) targets << it.next().captured(1);
        EXPECT_GE(links.size(), 15);
        for (const QString& link : links) EXPECT_TRUE(targets.contains(link)) << link.toStdString();
        for (const QString& target : targets) {
            if (target == "top") continue;
            EXPECT_TRUE(links.contains(target)) << target.toStdString();
        }

        QTextDocument document;
        document.setHtml(html);
        const QString text = document.toPlainText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.contentsHeading)));
        for (const char* caption : kMenuCaptions) {
            EXPECT_TRUE(text.contains(caption)) << caption;
        }
        for (const char* topic : {"E-Gravons",
                                  "PE-Gravons",
                                  "PES-Gravons",
                                  "Cool",
                                  "Blockade",
                                  "=A= true",
                                  "StopReset",
                                  "Calculation for Center mass",
                                  "OnlyReset",
                                  "Amplitude",
                                  "Make null of velocity",
                                  "There is Gravon",
                                  "Start.twom",
                                  "~/.local/state/korvelan",
                                  "korvelan-run",
                                  "ring.gwo",
                                  "Mivoret",
                                  "F1",
                                  "Ctrl+F1",
                                  "Shift+F1"}) {
            EXPECT_TRUE(text.contains(topic)) << topic;
        }
        // The view's helpers, the accuracy readout and the ways out of the window.
        static const char* const kLaterTopics[] = {
            "Fit World",    "Ctrl+Shift+F",        "Large Gravons",          "Record Trajectory...",
            "Energy drift", "Weighted momentum",   "energy_drift,conserved", "--xyz",
            "--checkpoint", "korvelan.World.open", "share/korvelan/samples", "Ctrl+F",
        };
        for (const char* topic : kLaterTopics) {
            EXPECT_TRUE(text.contains(topic)) << topic;
        }
    }
}

// What a help file shows, read the way the viewer reads it: the anchors its links
// lead to, the anchors it has, the pictures it shows and its chapters in order.
struct HelpPage {
    QStringList links, anchors, pictures, chapters;
};

HelpPage ReadPage(const QTextDocument& document) {
    HelpPage page;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool chapter = block.blockFormat().headingLevel() == 2;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                page.links << format.anchorHref();
            }
            page.anchors << format.anchorNames();
            if (chapter) page.chapters << format.anchorNames();
            if (format.isImageFormat()) page.pictures << format.toImageFormat().name();
        }
    }
    page.links.removeDuplicates();
    return page;
}

// Each help file as installed (here: as the build assembles it): every link
// leads to an anchor of the same file, every picture is there beside it, and
// the three languages have the same chapters in the same order.
TEST(HelpFiles, LinksAndPicturesResolveAndTheChaptersMatch) {
    const QStringList folders{KORVELAN_HELP_BUILD_DIR};
    QStringList englishChapters;
    for (const HelpFile& f : kHelpFiles) {
        SCOPED_TRACE(f.name);
        THelpViewer viewer;
        viewer.ShowContents(f.name, folders);
        ASSERT_FALSE(viewer.Browser->source().isEmpty()) << "not assembled in the build";
        const HelpPage page = ReadPage(*viewer.Browser->document());

        EXPECT_GE(page.links.size(), 15);
        for (const QString& link : page.links) {
            ASSERT_TRUE(link.startsWith('#')) << "a link out of the file: " << link.toStdString();
            EXPECT_TRUE(page.anchors.contains(link.mid(1))) << link.toStdString();
        }
        EXPECT_GE(page.pictures.size(), 4);
        for (const QString& picture : page.pictures) {
            const QString path = viewer.Browser->source().resolved(QUrl(picture)).toLocalFile();
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }

        if (englishChapters.isEmpty()) {
            englishChapters = page.chapters;
            EXPECT_GE(englishChapters.size(), 15);
        } else {
            EXPECT_EQ(page.chapters.join(' ').toStdString(),
                      englishChapters.join(' ').toStdString());
        }
    }
}

struct HelpLanguage {
    const char* name;
    const char* pictureSuffix;  // the language's own screenshots: help-editor-ru.png
    const char* backLink;
};

const HelpLanguage kHelpLanguages[] = {
    {"KVLHLPUK.hlp", "", "Back to the contents"},
    {"KVLHlpru.hlp", "-ru", "К содержанию"},
    {"KVLHlppl.hlp", "-pl", "Powrót do spisu treści"},
};

QString ReadSource(const char* name) {
    QFile file(QDir(KORVELAN_SOURCE_DATADIR).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Every chapter and subsection can be linked to and is: each heading carries
// an anchor, anchors are unique, the three languages have the same ones in the
// same order, and each chapter ends with a way back to the contents in its
// own language.
TEST(HelpFiles, EveryHeadingHasAnAnchorAndEveryChapterLeadsBack) {
    static const QRegularExpression kHeading("<h([23])>(.*?)</h\\1>");
    static const QRegularExpression kAnchor("^<a name=\"([a-z]+)\"></a>");
    static const QRegularExpression kChapterEnd("<p><a href=\"#contents\">([^<]+)</a></p>\\s*$");
    QStringList englishAnchors;
    for (const HelpLanguage& language : kHelpLanguages) {
        SCOPED_TRACE(language.name);
        const QString html = ReadSource(language.name);
        ASSERT_FALSE(html.isEmpty());
        QStringList anchors;
        for (auto it = kHeading.globalMatch(html); it.hasNext();) {
            const auto heading = it.next();
            const auto anchor = kAnchor.match(heading.captured(2));
            EXPECT_TRUE(anchor.hasMatch())
                << "a heading without an anchor: " << heading.captured().toStdString();
            if (anchor.hasMatch()) anchors << anchor.captured(1);
        }
        EXPECT_EQ(anchors.removeDuplicates(), 0) << "an anchor used twice";
        EXPECT_GE(anchors.size(), 60);
        if (englishAnchors.isEmpty()) {
            englishAnchors = anchors;
        } else {
            EXPECT_EQ(anchors.join(' ').toStdString(), englishAnchors.join(' ').toStdString());
        }

        // The chapters after the contents, each up to the next chapter or the end.
        QString body = html;
        body.truncate(body.indexOf("</body>"));
        const QStringList chapters = body.split("<h2>").mid(2);
        ASSERT_GE(chapters.size(), 15);
        for (const QString& chapter : chapters) {
            SCOPED_TRACE(chapter.left(60).toStdString());
            const auto end = kChapterEnd.match(chapter);
            ASSERT_TRUE(end.hasMatch()) << "the chapter does not end with a link to the contents";
            EXPECT_EQ(end.captured(1), QString::fromUtf8(language.backLink));
        }
    }
}

// Each language shows its own screenshots, rendered in its own locale, and the
// same set of them.
TEST(HelpFiles, EachLanguageShowsItsOwnPictures) {
    static const QRegularExpression kPicture("<img src=\"help-([a-z-]+?)(-ru|-pl)?\\.png\"");
    QStringList englishPictures;
    for (const HelpLanguage& language : kHelpLanguages) {
        SCOPED_TRACE(language.name);
        QStringList pictures;
        for (auto it = kPicture.globalMatch(ReadSource(language.name)); it.hasNext();) {
            const auto picture = it.next();
            EXPECT_EQ(picture.captured(2), QString::fromLatin1(language.pictureSuffix))
                << picture.captured().toStdString();
            pictures << picture.captured(1);
        }
        EXPECT_GE(pictures.size(), 7);
        if (englishPictures.isEmpty()) {
            englishPictures = pictures;
        } else {
            EXPECT_EQ(pictures, englishPictures);
        }
    }
    // The editor shows dt = 0.01: with a decimal comma in the Russian and Polish
    // locales, so their pictures cannot be the English one.
    const QImage english(QDir(KORVELAN_HELP_BUILD_DIR).filePath("help-editor.png"));
    ASSERT_FALSE(english.isNull());
    for (const char* localized : {"help-editor-ru.png", "help-editor-pl.png"}) {
        const QImage picture(QDir(KORVELAN_HELP_BUILD_DIR).filePath(localized));
        ASSERT_FALSE(picture.isNull()) << localized;
        EXPECT_NE(picture, english) << localized;
    }
}

// Every picture carries an alternative text, in the file's own language.
TEST(HelpFiles, EveryPictureHasAnAlternativeText) {
    static const QRegularExpression kImage("<img\\b[^>]*>");
    static const QRegularExpression kAlt("\\balt=\"([^\"]+)\"");
    QSet<QString> seen;
    for (const HelpFile& f : kHelpFiles) {
        SCOPED_TRACE(f.name);
        QFile file(QDir(KORVELAN_SOURCE_DATADIR).filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = kImage.globalMatch(html); it.hasNext();) {
            const QString tag = it.next().captured();
            const auto alt = kAlt.match(tag);
            ASSERT_TRUE(alt.hasMatch()) << tag.toStdString();
            EXPECT_FALSE(seen.contains(alt.captured(1)))
                << "the same text in two places, or untranslated: " << tag.toStdString();
            seen << alt.captured(1);
        }
    }
}

TEST(ProgramIcon, PaintedIconMatchesTheShippedOne) {
    // Small sizes differ by the renderers' half-pixel conventions; the large ones
    // show the drawing itself (a mirrored icon scores about 10 there).
    for (int size : {128, 256}) {
        SCOPED_TRACE(size);
        QImage shipped(
            QDir(KORVELAN_SOURCE_DATADIR).filePath(QString("icons/korvelan-%1.png").arg(size)));
        ASSERT_FALSE(shipped.isNull());
        shipped = shipped.convertToFormat(QImage::Format_ARGB32);
        const QImage painted =
            KorvelanIconPixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(painted.size(), shipped.size());
        // Both are drawings of the same shapes by different renderers: compare
        // the average colour difference, which a changed shape or colour moves far.
        double difference = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor a = painted.pixelColor(x, y), b = shipped.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha());
            }
        }
        EXPECT_LT(difference / (size * size * 4), 6.0);
    }
}

}  // namespace
}  // namespace korvelan::testing
