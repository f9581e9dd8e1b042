// The view's Canvas on a QImage.
#include "ui/image_canvas.h"

#include <QPainter>
#include <algorithm>

namespace korvelan {

namespace {

QRgb ToQRgb(Rgb c) {
    return qRgb(c.r, c.g, c.b);
}

// The drawing's labels are pure colours on black: no smoothing, so each pixel
// is either the text colour or the box.
QFont Unsmoothed(QFont font) {
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

ImageCanvas::ImageCanvas(QImage& image, const QFont& font)
    : image_(&image), font_(Unsmoothed(font)), metrics_(font_) {}

void ImageCanvas::FillRect(int x0, int y0, int x1, int y1, Rgb colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image_->width());
    y1 = std::min(y1, image_->height());
    if (x0 >= x1 || y0 >= y1) return;
    const QRgb value = ToQRgb(colour);
    // Every drawing clears the whole view: Qt's own fill is the fastest way.
    if (x0 == 0 && y0 == 0 && x1 == image_->width() && y1 == image_->height()) {
        image_->fill(value);
        return;
    }
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    for (int y = y0; y < y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(line + x0, line + x1, value);
    }
}

void ImageCanvas::SetPixel(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = ToQRgb(colour);
}

void ImageCanvas::DrawText(int x, int y, std::string_view text, Rgb colour) {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const int width = metrics_.horizontalAdvance(s), height = metrics_.height();
    // Decided in 64 bits: a box near the end of the int range would wrap round
    // onto the image.
    if (x >= image_->width() || y >= image_->height() || qint64{x} + width <= 0 ||
        qint64{y} + height <= 0) {
        return;
    }
    const QRect box(x, y, width, height);
    if (!box.intersects(image_->rect())) return;  // an empty image, too
    QPainter painter(image_);
    painter.fillRect(box, Qt::black);
    painter.setFont(font_);
    painter.setPen(QColor(colour.r, colour.g, colour.b));
    painter.drawText(x, y + metrics_.ascent(), s);
}

}  // namespace korvelan
