// SPDX-License-Identifier: MIT
// The view's Canvas on a QImage: what the drawing writes, the window shows.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "view/canvas.h"

namespace korvelan {

class ImageCanvas : public Canvas {
public:
    // The image must be in Format_RGB32; it is not owned. The canvas must be
    // its only writer: it keeps track of which pixels it made other than black.
    ImageCanvas(QImage& image, const QFont& font);

    // Black over the whole image (the start of every drawing) blackens only
    // the pixels drawn since the last time.
    void FillRect(int x0, int y0, int x1, int y1, Rgb colour) override;
    void SetPixel(int x, int y, Rgb colour) override;
    // Each text and colour is rendered once; later labels copy its pixels.
    void DrawText(int x, int y, std::string_view text, Rgb colour) override;

    // After the image was replaced, or written by anyone else.
    void Retarget(QImage& image);

private:
    // A label as the painter draws it: its box and, relative to the box's
    // top-left corner, every pixel the painter writes (the rest transparent).
    struct Stamp {
        int width = 0, height = 0;  // the opaque box
        QImage pixels;              // null: the label is drawn by the painter each time
        QPoint offset;              // of pixels(0, 0) from the box's corner
    };
    const Stamp& StampOf(std::string_view text, Rgb colour);
    void Paint(int x, int y, const QString& text, Rgb colour);
    void Put(int x, int y, const Stamp& stamp);

    // Pixels x0..x1-1 of rows y0..y1-1, inside the image, may not be black.
    void MarkDrawn(int x0, int y0, int x1, int y1);
    void BlackenDrawn();
    void FollowSize();

    QImage* image_;
    QFont font_;
    QFontMetrics metrics_;
    std::unordered_map<std::string, Stamp> stamps_;

    // Per row, the columns [first, second) outside which the row is black;
    // rows drawnTop_..drawnBottom_-1 are the only ones that may not be.
    std::vector<std::pair<int, int>> drawn_;
    int trackedWidth_ = 0;
    int drawnTop_ = 0, drawnBottom_ = 0;
};

}  // namespace korvelan
