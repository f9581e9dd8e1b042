// SPDX-License-Identifier: MIT
// Number texts as a user of the machine's locale types and reads them: the
// tests write them with '.', and the helper puts the locale's decimal separator
// in its place, so that the same test runs under a point and a comma locale.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace korvelan::testing {

// The decimal separator of the machine's locale, taken as the program takes
// it ('.' when the locale's is not one ASCII character). It is read from the
// system's locale, not from the one the program uses, so that a program that
// stopped following the machine's locale would fail the tests.
inline QChar LocaleSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 128) return point[0];
    return u'.';
}

// "0.01" as the locale writes it: "0,01" under pl_PL.
inline QString LocaleNumber(const QString& text) {
    QString local = text;
    local.replace(u'.', LocaleSeparator());
    return local;
}

// Each text as the locale writes it.
inline QStringList LocaleNumbers(const QStringList& texts) {
    QStringList local;
    for (const QString& text : texts) local << LocaleNumber(text);
    return local;
}

// The separator as the program's number texts take it.
inline char LocaleSeparatorChar() {
    return static_cast<char>(LocaleSeparator().unicode());
}

// "1.5" with the separator the locale does not use ("1,5" under C, "1.5"
// under pl_PL): a text that is not a number there.
inline QString ForeignNumber(const QString& text) {
    const QChar foreign = LocaleSeparator() == u',' ? u'.' : u',';
    QString other = text;
    other.replace(u'.', foreign);
    return other;
}

}  // namespace korvelan::testing
