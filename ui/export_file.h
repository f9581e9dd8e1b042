// SPDX-License-Identifier: MIT
// Files the windows export for reports: images and tables.
#pragma once

#include <QImage>
#include <QString>
#include <string>

namespace korvelan {

// The image as a PNG file, written whole or not at all: a failed write leaves
// an existing file as it was. Throws IOError, or a Failure for an empty image.
void WritePngFile(const QString& name, const QImage& image);

// The bytes as the whole file, likewise.
void WriteExportFile(const QString& name, const std::string& bytes);

inline constexpr const char* kPngFilter = "PNG images (*.png)|*.png";
inline constexpr const char* kCsvFilter = "CSV files (*.csv)|*.csv";

}  // namespace korvelan
