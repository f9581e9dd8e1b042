// SPDX-License-Identifier: MIT
// File names as the system has them: bytes, not necessarily UTF-8.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace korvelan {

// A file name in a QString without losing a byte: UTF-8 sequences become their
// characters, and every other byte b becomes the lone surrogate U+DC00 + b (as
// Python's "surrogateescape" does), which FileNameBytes turns back into b.
// QString::fromLocal8Bit would turn such bytes into U+FFFD for good.
QString FileNameFromBytes(std::string_view bytes);

// The bytes of a name made by FileNameFromBytes, or of any other QString (as
// UTF-8).
std::string FileNameBytes(const QString& name);

}  // namespace korvelan
