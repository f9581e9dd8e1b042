// The view's canvas on an image: clipping, single pixels, and text drawn
// opaque on a black box.
#include "ui/image_canvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <climits>

namespace korvelan::testing {
namespace {

constexpr QRgb kWhitePixel = 0xFFFFFFFF;
constexpr QRgb kBlackPixel = 0xFF000000;
constexpr QRgb kRedPixel = 0xFFFF0000;

int CountOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    }
    return n;
}

TEST(ImageCanvas, FillsOnlyInsideTheImage) {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(kBlackPixel);
    ImageCanvas canvas(image, QApplication::font());
    canvas.FillRect(-5, -5, 3, 2, korvelan::kRed);   // the corner 3 x 2
    canvas.FillRect(18, 8, 40, 40, korvelan::kRed);  // the corner 2 x 2
    canvas.FillRect(5, 5, 5, 9, korvelan::kRed);     // empty
    EXPECT_EQ(CountOf(image, kRedPixel), 6 + 4);
    EXPECT_EQ(image.pixel(2, 1), kRedPixel);
    EXPECT_EQ(image.pixel(3, 1), kBlackPixel);
    EXPECT_EQ(image.pixel(19, 9), kRedPixel);
    canvas.FillRect(0, 0, 20, 10, korvelan::kWhite);
    EXPECT_EQ(CountOf(image, kWhitePixel), 200);
}

TEST(ImageCanvas, IgnoresPixelsOutsideTheImage) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(kBlackPixel);
    ImageCanvas canvas(image, QApplication::font());
    for (QPoint p : {QPoint(-1, 0), QPoint(0, -1), QPoint(4, 0), QPoint(0, 3), QPoint(-9, 99)}) {
        canvas.SetPixel(p.x(), p.y(), korvelan::kWhite);
    }
    EXPECT_EQ(CountOf(image, kWhitePixel), 0);
    canvas.SetPixel(3, 2, korvelan::kWhite);
    EXPECT_EQ(image.pixel(3, 2), kWhitePixel);
}

TEST(ImageCanvas, DrawsTextOpaqueOnBlackFromItsTopLeftCorner) {
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(kRedPixel);
    QFont font = QApplication::font();
    font.setPixelSize(11);
    ImageCanvas canvas(image, font);
    canvas.DrawText(5, 4, "Cm", korvelan::kWhite);
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance("Cm");
    const int h = metrics.height();
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inBox = x >= 5 && x < 5 + w && y >= 4 && y < 4 + h;
            const QRgb pixel = image.pixel(x, y);
            if (!inBox) {
                EXPECT_EQ(pixel, kRedPixel) << x << "," << y;
            } else {
                EXPECT_TRUE(pixel == kWhitePixel || pixel == kBlackPixel) << x << "," << y;
                white += pixel == kWhitePixel;
            }
        }
    }
    EXPECT_GT(white, 5);
}

TEST(ImageCanvas, TextFarOutsideTheImageLeavesItAlone) {
    // A label of a far-flown gravon: its box must not wrap round onto the image.
    const QPoint corners[] = {{INT_MAX - 2, 4}, {4, INT_MAX - 2}, {INT_MAX, INT_MAX}, {INT_MIN, 4},
                              {4, INT_MIN},     {60, 4},          {-1000, -1000}};
    for (QPoint p : corners) {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(kRedPixel);
        ImageCanvas canvas(image, QApplication::font());
        canvas.DrawText(p.x(), p.y(), "Cm", korvelan::kWhite);
        EXPECT_EQ(CountOf(image, kRedPixel), 60 * 30) << p.x() << "," << p.y();
    }
}

}  // namespace
}  // namespace korvelan::testing
