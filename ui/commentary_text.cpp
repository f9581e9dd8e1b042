// SPDX-License-Identifier: MIT
#include "ui/commentary_text.h"

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace korvelan {

// Converts commentary between file bytes, plain text and the paragraphs of an editor widget. On
// the way in, bytes are decoded, line ends become '\n', and SetMemoText splits or packs the lines
// into blocks; MemoText and the two "for file" steps undo this. The single-byte flag from decoding
// has to be handed back when encoding, while the packing flag and the continuation marks travel
// with the QTextDocument itself.
CommentaryText DecodeCommentary(const std::string& bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Decoding happens in this conversion to QString, so hasError() may be asked only afterwards.
    QString text = utf8(view);
    if (!utf8.hasError()) return {text, false};
    // Latin-1 gives each byte the character of the same number: 0xE9 before a space is invalid
    // UTF-8, becomes U+00E9 and is encoded as 0xE9 again.
    return {QString::fromLatin1(view), true};
}

std::string EncodeCommentary(const QString& text, bool singleByte) {
    const bool fits =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const QByteArray bytes = singleByte && fits ? text.toLatin1() : text.toUtf8();
    return bytes.toStdString();
}

QString LineEndsFromFile(const QString& text) {
    QString lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r')) {
            lines += c;
            continue;
        }
        lines += QLatin1Char('\n');
        // Takes the LF of a CR LF pair along with its CR, so "a\r\r\nb" gives "a\n\nb".
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    }
    return lines;
}

QString LineEndsForFile(const QString& text) {
    QString file;
    // Exact size, one CR more per '\n'. The text must hold bare '\n' ends, since an existing CR
    // would be doubled.
    file.reserve(text.size() + text.count(QLatin1Char('\n')));
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) file += QLatin1Char('\r');
        file += c;
    }
    return file;
}

namespace {

// The block state of a paragraph that goes on with the line of the one before.
constexpr int kContinuesLine = 1;
// Set on a document whose line separators are line ends of the file.
constexpr const char* kLinesPacked = "korvelanLinesPacked";

}  // namespace

void SetMemoText(QPlainTextEdit& memo, const QString& text) {
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    // A separator that came from the file must go back as it came: then no packing.
    const bool pack = lines > kMemoManyLines && !text.contains(QChar::LineSeparator);
    QString shown;
    shown.reserve(text.size() + text.size() / kMemoBlockLength + 1);
    std::vector<int> continuations;  // block numbers
    int block = 0;
    qsizetype blockLength = 0;
    qsizetype start = 0;
    // With <=, a text ending in '\n' keeps its last, empty line: "a\n" runs for start 0 and 2.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        const qsizetype length = end - start;
        if (start > 0) {
            // The 1 is the separator: after 4000 characters a line of 95 still fits (4096), one of
            // 96 starts a new block.
            if (pack && blockLength + 1 + length <= kMemoBlockLength) {
                shown += QChar::LineSeparator;
                ++blockLength;
            } else {
                shown += QLatin1Char('\n');
                ++block;
                blockLength = 0;
            }
        }
        for (qsizetype at = start; at < end; at += kMemoBlockLength) {
            if (at > start) {
                shown += QLatin1Char('\n');
                // A line of 10000 characters becomes pieces of 4096, 4096 and 1808, the last two
                // recorded here.
                continuations.push_back(++block);
                blockLength = 0;
            }
            const qsizetype piece = std::min<qsizetype>(kMemoBlockLength, end - at);
            shown += QStringView(text).mid(at, piece);
            blockLength += piece;
        }
        start = end + 1;
    }
    QTextDocument& document = *memo.document();
    document.setProperty(kLinesPacked, pack);
    memo.setPlainText(shown);
    // Marked only now, because setPlainText builds the blocks anew.
    for (const int number : continuations) {
        document.findBlockByNumber(number).setUserState(kContinuesLine);
    }
}

QString MemoText(const QTextDocument& document) {
    const bool packed = document.property(kLinesPacked).toBool();
    QString text;
    text.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin() && block.userState() != kContinuesLine) {
            text += QLatin1Char('\n');
        }
        // Raw text: non-breaking spaces stay what they are.
        text += block.text();
    }
    if (packed) text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace korvelan
