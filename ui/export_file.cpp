// SPDX-License-Identifier: MIT
// Files the windows export.
#include "ui/export_file.h"

#include <QBuffer>
#include <QByteArray>

#include "core/failure.h"
#include "documents/file_io.h"
#include "ui/file_names.h"

namespace korvelan {

// Encodes the image to PNG in memory and only then hands the bytes to WriteWholeFile, so a null
// image or a failed encoding throws before the file is touched; the other export passes its bytes
// straight through.
void WritePngFile(const QString& name, const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) throw Failure("No image to export");
    WriteWholeFile(FileNameBytes(name), png.constData(), static_cast<std::size_t>(png.size()));
}

void WriteExportFile(const QString& name, const std::string& bytes) {
    WriteWholeFile(FileNameBytes(name), bytes.data(), bytes.size());
}

}  // namespace korvelan
