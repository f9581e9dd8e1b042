// SPDX-License-Identifier: MIT
// File names as the system has them: bytes, not necessarily UTF-8.
#include "ui/file_names.h"

namespace korvelan {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t length;
    char32_t least;  // below this the sequence is overlong
    if ((lead & 0xE0) == 0xC0) {
        length = 2, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(b(i))) return 0;
        c = (c << 6) | (b(i) & 0x3F);
    }
    // Surrogates are not characters in UTF-8: taking them would make an
    // escaped byte and a real character look alike.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

QString FileNameFromBytes(std::string_view bytes) {
    QString name;
    name.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        const std::size_t length = Utf8SequenceLength(bytes);
        if (length == 0) {
            name +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[0])));
            bytes.remove_prefix(1);
        } else {
            name += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(length));
            bytes.remove_prefix(length);
        }
    }
    return name;
}

std::string FileNameBytes(const QString& name) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(name.size()));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool pair =
            c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        if (pair) {
            bytes += QStringView(name).mid(i, 2).toUtf8().toStdString();
            ++i;
        } else if (c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(c.unicode() - kEscapeBase);
        } else {
            bytes += QStringView(&c, 1).toUtf8().toStdString();
        }
    }
    return bytes;
}

}  // namespace korvelan
