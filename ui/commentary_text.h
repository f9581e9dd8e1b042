// SPDX-License-Identifier: MIT
// Commentary files as text. They are UTF-8; a file that is not (one written in
// an old single-byte code page) is read byte for byte as Latin-1 and written
// back the same way, so that saving it never replaces its characters.
#pragma once

#include <QString>
#include <string>

namespace korvelan {

struct CommentaryText {
    QString text;
    bool singleByte = false;  // not UTF-8: one character per byte
};

CommentaryText DecodeCommentary(const std::string& bytes);
// Back to bytes in the file's own form; a single-byte text that has gained a
// character beyond one byte is written as UTF-8.
std::string EncodeCommentary(const QString& text, bool singleByte);

}  // namespace korvelan
