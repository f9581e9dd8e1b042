// SPDX-License-Identifier: MIT
// Commentaries of every shape up to the size limit: one line of megabytes,
// millions of empty lines. The memo shows and scrolls them at once, within
// bounded memory, and saving writes back the bytes that were read.
#include <unistd.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <fstream>
#include <functional>

#include "documents/commentary_file.h"
#include "ui/commentary_text.h"
#include "ui/mainform_widgets.h"
#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

// Resident memory of this process in MiB.
long ResidentMiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// A commentary of `size` bytes made of `unit` repeated, CR LF ended lines.
std::string Repeated(const std::string& unit, std::size_t size) {
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() + unit.size() <= size) bytes += unit;
    return bytes;
}

struct Shape {
    const char* name;
    std::function<std::string()> bytes;
};

const Shape kShapes[] = {
    {"one line", [] { return std::string(kTextFileLimit, 'x'); }},
    {"one line and its end", [] { return std::string(kTextFileLimit - 2, 'x') + "\r\n"; }},
    {"words without line ends", [] { return Repeated("word ", kTextFileLimit); }},
    {"long lines among short ones",
     [] { return Repeated(std::string(1 << 20, 'y') + "\r\nshort\r\n\r\n", kTextFileLimit); }},
    {"empty lines", [] { return Repeated("\r\n", kTextFileLimit); }},
    {"short lines", [] { return Repeated("ab\r\n", kTextFileLimit); }},
};

class CommentaryShapes : public WindowTest, public ::testing::WithParamInterface<Shape> {};

// From the click on the Commentary tab to the text shown at its start, its end
// and its middle takes well under a second; the limit here is ten times that
// and more, for a loaded machine.
TEST_P(CommentaryShapes, ShowsScrollsAndSavesTheBytesRead) {
    // A memo that freezes ends the test run here rather than stalling it.
    ::alarm(300);
    StartWith(World(), "start.gwo");
    StartProgram();
    const std::string bytes = GetParam().bytes();
    const std::string world = Path("shape.gwo");
    SaveWorld(world, World());
    WriteTextFile(CommentFileName(world), bytes);
    dialogs.openAnswers = {QString::fromStdString(world)};
    form->Open1->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    // No paragraph is longer than the memo keeps them, and none holds only
    // a few short lines of a text of millions.
    const QTextDocument& document = *form->Comment->document();
    EXPECT_LE(document.blockCount(), static_cast<int>(bytes.size() / 500 + 100));

    QElapsedTimer clock;
    clock.start();
    form->PageControl->setCurrentWidget(form->TabSheet2);
    QCoreApplication::processEvents();
    form->Comment->repaint();
    QScrollBar& bar = *form->Comment->verticalScrollBar();
    for (const int at : {bar.maximum(), bar.maximum() / 2, 0}) {
        bar.setValue(at);
        QCoreApplication::processEvents();
        form->Comment->repaint();
    }
    const qint64 elapsed = clock.elapsed();
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(elapsed, 10000) << "ms from the click to the text shown and scrolled";
    EXPECT_LT(ResidentMiB(), 200);
#endif

    // A change typed and taken back, then Yes: the file gets the bytes it had.
    form->Comment->setFocus(Qt::MouseFocusReason);
    form->Comment->moveCursor(QTextCursor::End);
    QTest::keyClick(form->Comment, Qt::Key_A);
    QTest::keyClick(form->Comment, Qt::Key_Backspace);
    dialogs.confirmAnswers = {true};
    form->FName->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.questions, QStringList{"The text was changed. Save now?"});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
    EXPECT_TRUE(FileBytes(CommentFileName(world)) == bytes) << "the saved bytes differ";
    ::alarm(0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CommentaryShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The memo's own form of a text gives back that text, also where the user
// breaks a continued line or a paragraph of several lines.
TEST(MemoText, GivesBackWhatWasShownAndWhatWasTyped) {
    const QString nbsp(QChar(0x00A0));
    const QString manyLines = QString("ab\n").repeated(kMemoManyLines) + "end";
    const QString withSeparator = manyLines + QChar::LineSeparator;
    const QString cases[] = {
        "",
        "a",
        "a\n",
        "\n\n",
        "x" + nbsp + "y",
        QString(kMemoBlockLength, 'x'),
        QString(kMemoBlockLength + 1, 'x'),
        QString(3 * kMemoBlockLength, 'x') + "\nshort\n" + QString(kMemoBlockLength, 'z'),
        manyLines,
        QString(3 * kMemoManyLines, '\n'),
        withSeparator,
    };
    QPlainTextEdit memo;
    for (const QString& text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        SetMemoText(memo, text);
        EXPECT_TRUE(MemoText(*memo.document()) == text);
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
            ASSERT_LE(block.length(), kMemoBlockLength + 1);
        }
    }

    // Return inside a continued line: the line breaks there, nowhere else.
    const QString longLine = QString(kMemoBlockLength, 'a') + QString(kMemoBlockLength, 'b');
    SetMemoText(memo, longLine);
    QTextCursor cursor(memo.document());
    cursor.setPosition(kMemoBlockLength + 1 + 10);  // ten characters into the b's
    memo.setTextCursor(cursor);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_TRUE(MemoText(*memo.document()) ==
                longLine.left(kMemoBlockLength + 10) + "\n" + longLine.mid(kMemoBlockLength + 10));

    // Return between two lines kept in one paragraph: an empty line between them.
    SetMemoText(memo, manyLines);
    cursor = QTextCursor(memo.document());
    cursor.setPosition(2);  // the end of the first line
    memo.setTextCursor(cursor);
    QTest::keyClick(&memo, Qt::Key_Return);
    EXPECT_TRUE(MemoText(*memo.document()) == "ab\n" + manyLines.mid(2));
}

}  // namespace
}  // namespace korvelan::testing
