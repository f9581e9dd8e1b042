// SPDX-License-Identifier: MIT
// A canvas that keeps its pixels in an array and lists the texts drawn on it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "view/canvas.h"

namespace korvelan {

// Keeps a drawing in memory so that tests can inspect it. Pixels go into a row-by-row array that
// starts out filled with kUnpainted, so a pixel still holding that colour was not painted, unless
// it was painted in that very colour. Texts are only listed with their position and colour and
// leave the pixels alone.
inline constexpr Rgb kUnpainted{1, 2, 3};

inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

class RecordingCanvas : public Canvas {
public:
    struct Text {
        int x, y;
        std::string text;
        Rgb colour;
    };

    RecordingCanvas(int width, int height)
        : width_(width), height_(height), pixels_(width * height, kUnpainted) {}

    // The right and bottom edges are excluded: (0, 0, 2, 1) paints two pixels. Parts outside the
    // canvas are dropped by SetPixel.
    void FillRect(int x0, int y0, int x1, int y1, Rgb colour) override {
        ++fills;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) SetPixel(x, y, colour);
    }
    void SetPixel(int x, int y, Rgb colour) override {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) pixels_[y * width_ + x] = colour;
    }
    void DrawText(int x, int y, std::string_view text, Rgb colour) override {
        texts.push_back({x, y, std::string(text), colour});
    }

    // Unlike SetPixel this has no bounds test, so x and y must lie on the canvas.
    Rgb At(int x, int y) const { return pixels_[y * width_ + x]; }
    int CountOf(Rgb colour) const {
        int n = 0;
        for (const Rgb& p : pixels_) n += p == colour;
        return n;
    }
    const std::vector<Rgb>& Pixels() const { return pixels_; }
    void Reset() {
        pixels_.assign(pixels_.size(), kUnpainted);
        texts.clear();
        fills = 0;
    }

    std::vector<Text> texts;
    int fills = 0;

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

}  // namespace korvelan
