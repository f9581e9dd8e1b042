// Help: the three commands and their shortcuts reach the help seam with their
// file names; the viewer finds a file in its folders or says it is missing; the
// shipped help files are complete in each language; the painted icon matches
// the shipped one.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>

#include "ui/helpviewer.h"
#include "ui/icon.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

struct HelpCommand {
    const char* caption;
    QKeyCombination shortcut;
    const char* file;
    QAction* TMainForm::*action;
};

const HelpCommand kHelpCommands[] = {
    {"English Help", Qt::Key_F1, "KVLHLPUK.hlp", &TMainForm::Help1},
    {"Russian Help", Qt::CTRL | Qt::Key_F1, "KVLHlpru.hlp", &TMainForm::RusHelp},
    {"Poland Help", Qt::SHIFT | Qt::Key_F1, "KVLHlppl.hlp", &TMainForm::PolHelp},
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
        QFile file(holder_.filePath("KVLHlppl.hlp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<html><head><title>Pomoc testowa</title></head>"
            "<body><h1>Spis tre\xc5\x9b"
            "ci</h1><p>Tekst pomocy.</p></body></html>");
    }
    QStringList Folders() const { return {empty_.path(), holder_.path()}; }

    QTemporaryDir empty_, holder_;
};

TEST_F(ViewerTest, FindsTheFileInTheFirstFolderThatHasIt) {
    EXPECT_EQ(FindHelpFile("KVLHlppl.hlp", Folders()),
              QDir(holder_.path()).absoluteFilePath("KVLHlppl.hlp"));
    EXPECT_TRUE(FindHelpFile("KVLHlpru.hlp", Folders()).isEmpty());
    EXPECT_TRUE(FindHelpFile("KVLHlppl.hlp", {empty_.path()}).isEmpty());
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
    viewer.ShowContents("KVLHLPUK.hlp", Folders());
    const QString text = viewer.Browser->toPlainText();
    EXPECT_TRUE(text.startsWith("The help file KVLHLPUK.hlp was not found.")) << text.toStdString();
    for (const QString& folder : Folders()) EXPECT_TRUE(text.contains(folder));
    EXPECT_EQ(text, MissingHelpText("KVLHLPUK.hlp", Folders()));
    EXPECT_FALSE(viewer.ContentsButton->isEnabled());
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

// Opening and closing tags nest properly (void elements aside).
bool TagsBalance(const QString& html, QString& problem) {
    static const QSet<QString> kVoid = {"meta", "br", "hr", "img", "!doctype"};
    static const QRegularExpression kTag("<(/?)([!a-zA-Z][a-zA-Z0-9]*)[^>]*>");
    QStringList open;
    for (auto it = kTag.globalMatch(html); it.hasNext();) {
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
