// SPDX-License-Identifier: MIT
#include "ui/commentary_text.h"

#include <QStringDecoder>
#include <algorithm>

namespace korvelan {

CommentaryText DecodeCommentary(const std::string& bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(view);
    if (!utf8.hasError()) return {text, false};
    return {QString::fromLatin1(view), true};
}

std::string EncodeCommentary(const QString& text, bool singleByte) {
    const bool fits =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const QByteArray bytes = singleByte && fits ? text.toLatin1() : text.toUtf8();
    return bytes.toStdString();
}

}  // namespace korvelan
