// SPDX-License-Identifier: MIT
// The view's canvas on an image: clipping, single pixels, and text drawn
// opaque on a black box.
#include "ui/image_canvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>

#include "figures/figures.h"
#include "view/drawing.h"
#include "view/projection.h"
#include "view/trails.h"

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

// The canvas as it was before it kept track of its pixels: every clear fills
// the whole image and every label is painted anew.
class PaintingCanvas : public Canvas {
public:
    PaintingCanvas(QImage& image, QFont font) : image_(image), font_(font), metrics_(font_) {
        font_.setStyleStrategy(QFont::NoAntialias);
        metrics_ = QFontMetrics(font_);
    }
    void FillRect(int x0, int y0, int x1, int y1, Rgb colour) override {
        const QRect rect = QRect(x0, y0, x1 - x0, y1 - y0).intersected(image_.rect());
        if (!rect.isEmpty()) QPainter(&image_).fillRect(rect, QColor(colour.r, colour.g, colour.b));
    }
    void SetPixel(int x, int y, Rgb colour) override {
        if (image_.rect().contains(x, y)) image_.setPixel(x, y, qRgb(colour.r, colour.g, colour.b));
    }
    void DrawText(int x, int y, std::string_view text, Rgb colour) override {
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const int width = metrics_.horizontalAdvance(s), height = metrics_.height();
        if (x >= image_.width() || y >= image_.height() || qint64{x} + width <= 0 ||
            qint64{y} + height <= 0) {
            return;
        }
        const QRect box(x, y, width, height);
        if (!box.intersects(image_.rect())) return;
        QPainter painter(&image_);
        painter.fillRect(box, Qt::black);
        painter.setFont(font_);
        painter.setPen(QColor(colour.r, colour.g, colour.b));
        painter.drawText(x, y + metrics_.ascent(), s);
    }

private:
    QImage& image_;
    QFont font_;
    QFontMetrics metrics_;
};

// "" when the images are equal, else where they first differ.
std::string Difference(const QImage& got, const QImage& want) {
    if (got.size() != want.size()) return "the sizes differ";
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            if (got.pixel(x, y) != want.pixel(x, y)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(got.pixel(x, y)) + " instead of " +
                       std::to_string(want.pixel(x, y));
            }
        }
    }
    return "";
}

// One drawing's world, view, trails and image; the drawing changes all four,
// so each canvas gets its own.
struct Scene {
    World world;
    ViewState view;
    std::unique_ptr<Trails> trails = std::make_unique<Trails>();
    QImage image;
};

// Labels as the painter draws them, in every colour the view uses and in
// every position against the image's edges, over a picture that is not black.
TEST(ImageCanvas, LabelsAreThePaintersPixelForPixel) {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QImage fast(40, 30, QImage::Format_RGB32), painted(40, 30, QImage::Format_RGB32);
    ImageCanvas canvas(fast, font);
    PaintingCanvas reference(painted, font);
    const char* texts[] = {"Cm", "1", "8", "19", "48", "Wg"};
    const Rgb colours[] = {kWhite, kLime, kRed};
    int n = 0;
    for (int y = -16; y <= 32; y += 3) {
        for (int x = -20; x <= 42; x += 5, ++n) {
            const char* text = texts[n % std::size(texts)];
            const Rgb colour = colours[n % std::size(colours)];
            canvas.FillRect(0, 0, 40, 30, kRed);
            reference.FillRect(0, 0, 40, 30, kRed);
            canvas.DrawText(x, y, text, colour);
            reference.DrawText(x, y, text, colour);
            ASSERT_EQ(Difference(fast, painted), "") << text << " at " << x << "," << y;
        }
    }
}

// The window's way of drawing (clearing only what the last drawing drew,
// labels copied from stamps) gives every pixel that a full clear and painted
// labels give, over many drawings of a world that moves, is turned, zoomed and
// panned, shows numbers, trails and the Cm mark, loses gravons off the view and
// off the pixel range, and of the spinning picture; and after a resize.
TEST(ImageCanvas, DrawingsEqualThoseOnAFullyClearedImage) {
    const QFont font = QApplication::font();
    ViewArea area{300, 200};
    Scene fastScene, paintedScene;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<long double> position(-4.0L, 4.0L), speed(-0.05L, 0.05L);
    World start;
    Extended80 velocity[GravonCount + 1][3] = {};
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        start.Present[k] = k % 11 != 0;  // absent slots keep their last screen position
        start.A[k] = 1 + k % 3;
        start.ShownX[k] = position(random);
        start.ShownY[k] = position(random);
        start.ShownZ[k] = position(random);
        for (auto& v : velocity[k]) v = speed(random);
    }
    velocity[47][0] = 2e6L;  // flies off the view, then off the 32-bit range
    for (Scene* scene : {&fastScene, &paintedScene}) {
        scene->world = start;
        scene->image = QImage(area.width, area.panelTop, QImage::Format_RGB32);
        scene->image.fill(Qt::black);
        UpdateCentre(scene->view, area.width, area.panelTop);
    }
    auto fast = std::make_unique<ImageCanvas>(fastScene.image, font);
    auto painted = std::make_unique<PaintingCanvas>(paintedScene.image, font);

    for (int pass = 0; pass < 900; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 450) {
            // The window grew: a new image, the canvas retargeted.
            area = ViewArea{340, 230};
            for (Scene* scene : {&fastScene, &paintedScene}) {
                scene->image = QImage(area.width, area.panelTop, QImage::Format_RGB32);
                scene->image.fill(Qt::black);
                UpdateCentre(scene->view, area.width, area.panelTop);
            }
            fast->Retarget(fastScene.image);
            painted = std::make_unique<PaintingCanvas>(paintedScene.image, font);
        }
        const bool imageMode = pass >= 600 && pass < 700;
        const DrawOptions options{pass % 160 >= 120 ? CmMark::Stopped : CmMark::Live,
                                  pass % 90 >= 60 ? GravonLook::Large : GravonLook::Small};
        for (Scene* scene : {&fastScene, &paintedScene}) {
            World& world = scene->world;
            ViewState& view = scene->view;
            if (pass == 600) {
                world.ImageMode = true;
                world.FigureMode = 1;
                BuildFigure(world);
            } else if (pass == 700) {
                world = start;
            }
            if (imageMode) {
                view.TurnPsi = 0.03L;
                view.TurnTheta = pass < 650 ? 0.02L : 0;
            } else {
                view.TurnPsi = view.TurnTheta = 0;
                for (GravonIndex k = 1; k <= GravonCount; ++k) {
                    world.ShownX[k] += velocity[k][0];
                    world.ShownY[k] += velocity[k][1];
                    world.ShownZ[k] += velocity[k][2];
                }
                world.Present[2] = pass % 200 < 150;
            }
            view.NumbersOn = pass % 100 >= 40;
            if (pass >= 100 && pass < 250) view.ViewPhi += 0.02L;         // turning
            if (pass >= 250 && pass < 300) view.Scale += 9;               // zooming in
            if (pass >= 300 && pass < 330) view.Scale = -view.Scale / 2;  // through zero
            if (pass == 330) view.Scale = 120;
            if (pass >= 330 && pass < 400) view.OffsetX -= 5;  // panning
            if (pass >= 400 && pass < 420) view.OffsetY += 7;
            view.TrailsShown = pass >= 150 && pass < 550 ? scene->trails.get() : nullptr;
            if (view.TrailsShown && !imageMode) scene->trails->Record(world);
        }
        RedrawView(fastScene.world, fastScene.view, *fast, area, options);
        RedrawView(paintedScene.world, paintedScene.view, *painted, area, options);
        ASSERT_EQ(Difference(fastScene.image, paintedScene.image), "");
    }
    // The far gravon has left the pixel range.
    EXPECT_FALSE(fastScene.view.ScreenDrawable[47]);
}

}  // namespace
}  // namespace korvelan::testing
