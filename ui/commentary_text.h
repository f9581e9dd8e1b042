// SPDX-License-Identifier: MIT
// Commentary files as text. They are UTF-8; a file that is not (one written in
// an old single-byte code page) is read byte for byte as Latin-1 and written
// back the same way, so that saving it never replaces its characters.
#pragma once

#include <QString>
#include <string>

class QPlainTextEdit;
class QTextDocument;

namespace korvelan {

struct CommentaryText {
    QString text;
    bool singleByte = false;  // not UTF-8: one character per byte
};

CommentaryText DecodeCommentary(const std::string& bytes);
// Back to bytes in the file's own form; a single-byte text that has gained a
// character beyond one byte is written as UTF-8.
std::string EncodeCommentary(const QString& text, bool singleByte);

// Every line end of a file, CR, LF or both, as '\n'; and back as CR LF. One
// pass each: a text of millions of lines is no slower than one of a few.
QString LineEndsFromFile(const QString& text);
QString LineEndsForFile(const QString& text);

// A text editor lays out a whole paragraph at once, and keeps a hundred bytes
// or so for each one: a line of megabytes freezes it, and millions of empty
// lines fill memory. So the memo holds a commentary in paragraphs of at most
// kMemoBlockLength characters: a longer line goes on in the next paragraph,
// marked as a continuation, and a text of very many lines keeps several of
// them in one paragraph, separated by line separators (U+2028). What goes back
// to the file is the text that came from it.
inline constexpr int kMemoBlockLength = 4096;
// More lines than this are kept several to a paragraph.
inline constexpr int kMemoManyLines = 20000;

// Fills `memo` with `text` (lines ended by '\n'), as setPlainText does.
void SetMemoText(QPlainTextEdit& memo, const QString& text);
// The text of the memo, lines ended by '\n': continuations joined, and the
// line separators that SetMemoText put in (or the user typed there) as line ends.
QString MemoText(const QTextDocument& document);

}  // namespace korvelan
