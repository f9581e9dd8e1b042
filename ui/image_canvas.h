// The view's Canvas on a QImage: what the drawing writes, the window shows.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include "view/canvas.h"

namespace korvelan {

class ImageCanvas : public Canvas {
public:
    // The image must be in Format_RGB32; it is not owned.
    ImageCanvas(QImage& image, const QFont& font);

    void FillRect(int x0, int y0, int x1, int y1, Rgb colour) override;
    void SetPixel(int x, int y, Rgb colour) override;
    void DrawText(int x, int y, std::string_view text, Rgb colour) override;

    // After the image was replaced by one of another size.
    void Retarget(QImage& image) { image_ = &image; }

private:
    QImage* image_;
    QFont font_;
    QFontMetrics metrics_;
};

}  // namespace korvelan
