// SPDX-License-Identifier: MIT
// The view's Canvas on a QImage.
#include "ui/image_canvas.h"

#include <QPainter>
#include <QRect>
#include <algorithm>

namespace korvelan {

namespace {

constexpr QRgb kBlackPixel = 0xFF000000;
// Labels are slot numbers and "Cm"; a canvas asked for many other texts
// starts its collection of stamps anew rather than grow without end.
constexpr std::size_t kMostStamps = 256;

QRgb ToQRgb(Rgb c) {
    return qRgb(c.r, c.g, c.b);
}

// The drawing's labels are pure colours on black: no smoothing, so each pixel
// is either the text colour or the box.
QFont Unsmoothed(QFont font) {
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// [first, second) grown to hold [from, to); an empty one becomes it.
void Widen(int& first, int& second, int from, int to) {
    if (first >= second) {
        first = from;
        second = to;
    } else {
        first = std::min(first, from);
        second = std::max(second, to);
    }
}

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The smallest rectangle holding every pixel of `image` that is not
// transparent; whether all of those are opaque, too.
QRect Written(const QImage& image, bool& opaque) {
    opaque = true;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) continue;
            if (alpha != 255) opaque = false;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

ImageCanvas::ImageCanvas(QImage& image, const QFont& font)
    : image_(&image), font_(Unsmoothed(font)), metrics_(font_) {
    Retarget(image);
}

void ImageCanvas::Retarget(QImage& image) {
    image_ = &image;
    // Whatever the image holds counts as drawn until the next clear.
    drawn_.assign(static_cast<std::size_t>(std::max(image.height(), 0)), {});
    trackedWidth_ = image.width();
    drawnTop_ = drawnBottom_ = 0;
    MarkDrawn(0, 0, image.width(), image.height());
}

void ImageCanvas::FollowSize() {
    // An image that changed size behind the canvas counts as drawn all over.
    if (drawn_.size() != static_cast<std::size_t>(image_->height()) ||
        trackedWidth_ != image_->width()) {
        Retarget(*image_);
    }
}

void ImageCanvas::MarkDrawn(int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    // Callers stay inside the image; one that grew behind the canvas is
    // followed here, one that shrank at the next clear.
    if (static_cast<std::size_t>(y1) > drawn_.size() || x1 > trackedWidth_) Retarget(*image_);
    for (int y = y0; y < y1; ++y) {
        auto& [first, second] = drawn_[static_cast<std::size_t>(y)];
        Widen(first, second, x0, x1);
    }
    Widen(drawnTop_, drawnBottom_, y0, y1);
}

void ImageCanvas::BlackenDrawn() {
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    for (int y = drawnTop_; y < drawnBottom_; ++y) {
        auto& [first, second] = drawn_[static_cast<std::size_t>(y)];
        if (first < second) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
            std::fill(line + first, line + second, kBlackPixel);
        }
        first = second = 0;
    }
    drawnTop_ = drawnBottom_ = 0;
}

void ImageCanvas::FillRect(int x0, int y0, int x1, int y1, Rgb colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image_->width());
    y1 = std::min(y1, image_->height());
    if (x0 >= x1 || y0 >= y1) return;
    const QRgb value = ToQRgb(colour);
    if (x0 == 0 && y0 == 0 && x1 == image_->width() && y1 == image_->height()) {
        if (value == kBlackPixel) {
            FollowSize();
            BlackenDrawn();
        } else {
            image_->fill(value);
            MarkDrawn(x0, y0, x1, y1);
        }
        return;
    }
    uchar* bits = image_->bits();
    const qsizetype stride = image_->bytesPerLine();
    for (int y = y0; y < y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(line + x0, line + x1, value);
    }
    if (value != kBlackPixel) MarkDrawn(x0, y0, x1, y1);
}

void ImageCanvas::SetPixel(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    const QRgb value = ToQRgb(colour);
    reinterpret_cast<QRgb*>(image_->scanLine(y))[x] = value;
    if (value != kBlackPixel) MarkDrawn(x, y, x + 1, y + 1);
}

void ImageCanvas::DrawText(int x, int y, std::string_view text, Rgb colour) {
    const Stamp& stamp = StampOf(text, colour);
    // Decided in 64 bits: a box near the end of the int range would wrap round
    // onto the image.
    if (x >= image_->width() || y >= image_->height() || qint64{x} + stamp.width <= 0 ||
        qint64{y} + stamp.height <= 0) {
        return;
    }
    const QRect box(x, y, stamp.width, stamp.height);
    if (!box.intersects(image_->rect())) return;  // an empty image, too
    if (stamp.pixels.isNull()) {
        Paint(x, y, ToQString(text), colour);
    } else {
        Put(x, y, stamp);
    }
}

void ImageCanvas::Paint(int x, int y, const QString& text, Rgb colour) {
    QPainter painter(image_);
    painter.fillRect(QRect(x, y, metrics_.horizontalAdvance(text), metrics_.height()), Qt::black);
    painter.setFont(font_);
    painter.setPen(QColor(colour.r, colour.g, colour.b));
    painter.drawText(x, y + metrics_.ascent(), text);
    // Where such a label's pixels end is not known: the next clear is whole.
    MarkDrawn(0, 0, image_->width(), image_->height());
}

const ImageCanvas::Stamp& ImageCanvas::StampOf(std::string_view text, Rgb colour) {
    std::string key(text);
    key += {static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b)};
    if (const auto found = stamps_.find(key); found != stamps_.end()) return found->second;
    if (stamps_.size() >= kMostStamps) stamps_.clear();

    const QString s = ToQString(text);
    Stamp stamp;
    stamp.width = metrics_.horizontalAdvance(s);
    stamp.height = metrics_.height();
    if (stamp.width > 0 && stamp.height > 0) {
        // The label drawn as Paint draws it, on a transparent image with room
        // all round for glyphs that reach beyond the box.
        const QRect box(0, 0, stamp.width, stamp.height);
        const int margin = stamp.height;
        const QRect area = box.united(metrics_.boundingRect(s).translated(0, metrics_.ascent()))
                               .adjusted(-margin, -margin, margin, margin);
        QImage rendered(area.size(), QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        {
            QPainter painter(&rendered);
            painter.fillRect(box.translated(-area.topLeft()), Qt::black);
            painter.setFont(font_);
            painter.setPen(QColor(colour.r, colour.g, colour.b));
            painter.drawText(-area.left(), -area.top() + metrics_.ascent(), s);
        }
        bool opaque = false;
        const QRect written = Written(rendered, opaque);
        // Pixels that blend with what lies under them, or ink up to the edge
        // of the room given, leave the label to the painter.
        const bool inside = written.left() > 0 && written.top() > 0 &&
                            written.right() < rendered.width() - 1 &&
                            written.bottom() < rendered.height() - 1;
        if (opaque && inside) {
            stamp.pixels = rendered.copy(written);
            stamp.offset = written.topLeft() + area.topLeft();
        }
    }
    return stamps_.emplace(std::move(key), std::move(stamp)).first->second;
}

void ImageCanvas::Put(int x, int y, const Stamp& stamp) {
    const QRect target =
        QRect(QPoint(x, y) + stamp.offset, stamp.pixels.size()).intersected(image_->rect());
    if (target.isEmpty()) return;
    const int fromX = target.left() - x - stamp.offset.x();
    const int fromY = target.top() - y - stamp.offset.y();
    for (int row = 0; row < target.height(); ++row) {
        const auto* from =
            reinterpret_cast<const QRgb*>(stamp.pixels.constScanLine(fromY + row)) + fromX;
        auto* to = reinterpret_cast<QRgb*>(image_->scanLine(target.top() + row)) + target.left();
        for (int col = 0; col < target.width(); ++col) {
            if (qAlpha(from[col]) != 0) to[col] = from[col];
        }
    }
    MarkDrawn(target.left(), target.top(), target.right() + 1, target.bottom() + 1);
}

}  // namespace korvelan
