// SPDX-License-Identifier: MIT
// What the drawing needs from a surface. The window implements it on an image;
// tests can implement it on anything.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvelan {

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kLime{0, 255, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};

class Canvas {
public:
    virtual ~Canvas() = default;
    // Fills the pixels x0..x1-1, y0..y1-1.
    virtual void FillRect(int x0, int y0, int x1, int y1, Rgb colour) = 0;
    // Pixels outside the surface are ignored.
    virtual void SetPixel(int x, int y, Rgb colour) = 0;
    // Text with its top-left corner at (x, y), opaque on a black box.
    virtual void DrawText(int x, int y, std::string_view text, Rgb colour) = 0;
};

}  // namespace korvelan
