// SPDX-License-Identifier: MIT
// The live plots show the true values: each chart's line, ticks and axis
// titles read back as the curve's values, however tiny, huge, constant or
// close together, and a small window keeps its tick labels whole.
#include "ui/plotwindow.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "ui_fixture.h"

namespace korvelan::testing {
namespace {

const Extended80 kCmStart = 2.5922962793631440924L;

// Passes 0 to 4 of two gravons 2e2000 apart (beyond a double's range), the
// first starting from rest, faster by 1e-17 each pass; the centre-of-mass
// distance changing in its 19th digit, its speed NaN at pass 2.
void SampleKnownValues(LivePlots& plots) {
    for (int pass = 0; pass <= 4; ++pass) {
        World world;
        PlaceGravon(world, 1, 1, 1, 1e2000L, 0, 0, pass * 1e-17L);
        PlaceGravon(world, 2, 1, 1, -1e2000L, 0, 0);
        world.CmVectorLength = kCmStart + pass * 1e-18L;
        world.CmSpeed = pass == 2 ? std::numeric_limits<Extended80>::quiet_NaN() : 1;
        plots.Sample(world, pass);
    }
}

// Each quantity's value at a pass of SampleKnownValues.
Extended80 Expected(int quantity, int pass) {
    switch (quantity) {
        case kKineticEnergy:
            return (pass * 1e-17L) * (pass * 1e-17L) / 2;
        case kMomentum:
            return pass * 1e-17L;
        case kGyration:
            return 1e2000L;
        case kMinDistance:
            return 2e2000L;
        case kPresent:
            return 2;
        case kCmDistance:
            return kCmStart + pass * 1e-18L;
        default:
            return 1;
    }
}

// What the y axis's title, or the chart's second title line, says the drawn
// numbers stand for: value = offset + drawn * 10^exponent.
struct Factor {
    int exponent = 0;
    Extended80 offset = 0;
};
Factor ReadFactor(QChart* chart, QCategoryAxis* y) {
    const QString title = y->titleText() + chart->title().section("<br>", 1);
    Factor f;
    const QRegularExpressionMatch power =
        QRegularExpression(QString::fromUtf8("\u00d7 1e(-?[0-9]+)")).match(title);
    if (power.hasMatch()) f.exponent = power.captured(1).toInt();
    const QRegularExpressionMatch offset = QRegularExpression("([+-]) (\\S+)$").match(title);
    if (offset.hasMatch()) {
        const std::string digits = offset.captured(2).toStdString();
        std::from_chars(digits.data(), digits.data() + digits.size(), f.offset);
        if (offset.captured(1) == "-") f.offset = -f.offset;
    }
    return f;
}

// The tick labels are the decimals of the places they mark, and the axis
// runs from the first to the last.
void ExpectTicksLabelTheirPlaces(QCategoryAxis* axis) {
    const QStringList labels = axis->categoriesLabels();
    ASSERT_GE(labels.size(), 2);
    for (const QString& label : labels) EXPECT_EQ(label.toDouble(), axis->endValue(label));
    EXPECT_EQ(axis->min(), labels.first().toDouble());
    EXPECT_EQ(axis->max(), labels.last().toDouble());
}

// The chart views' text items as drawn: tick labels and titles.
QStringList DrawnTexts(QChartView* view) {
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (const auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            if (text->isVisible()) texts << text->toPlainText();
    }
    return texts;
}

void ExpectNothingCutShort(QChartView* view) {
    for (const QString& text : DrawnTexts(view))
        EXPECT_FALSE(text.endsWith("...")) << text.toStdString();
}

class PlotWindowTest : public ::testing::Test {
protected:
    void Show(int width, int height) {
        window.resize(width, height);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Layouts and the refits their new sizes ask for.
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(10);
            window.Refresh();
        }
    }

    LivePlots plots;
    TPlotWindow window{plots, nullptr};
};

TEST_F(PlotWindowTest, EveryChartReadsBackAsItsValues) {
    SampleKnownValues(plots);
    Show(760, 720);
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        SCOPED_TRACE(kPlotQuantities[q].caption);
        QLineSeries* series = window.Series(q);
        QCategoryAxis *x = window.AxisX(q), *y = window.AxisY(q);
        ExpectTicksLabelTheirPlaces(x);
        ExpectTicksLabelTheirPlaces(y);
        // The chart draws those labels, not ones it kept from before.
        const QStringList drawn = DrawnTexts(window.ChartView(q));
        for (const QString& label : x->categoriesLabels() + y->categoriesLabels())
            EXPECT_TRUE(drawn.contains(label)) << label.toStdString();
        EXPECT_EQ(x->titleText(), "pass");
        ExpectNothingCutShort(window.ChartView(q));
        const Factor f = ReadFactor(window.ChartView(q)->chart(), y);
        const double tolerance = 1e-9 * (y->max() - y->min());
        // One point a pass, NaN left out; every point on the axes, and the
        // reading of it the value.
        EXPECT_EQ(series->count(), q == kCmSpeed ? 4 : 5);
        for (const QPointF& p : series->points()) {
            EXPECT_GE(p.x(), x->min());
            EXPECT_LE(p.x(), x->max());
            EXPECT_GE(p.y(), y->min());
            EXPECT_LE(p.y(), y->max());
            const int pass = static_cast<int>(p.x());
            EXPECT_EQ(p.x(), pass);
            const Extended80 drawn = (Expected(q, pass) - f.offset) / std::pow(10.0L, f.exponent);
            EXPECT_NEAR(p.y(), static_cast<double>(drawn), tolerance) << "pass " << pass;
        }
    }
    // The factors, and the NaN named where it is not drawn.
    const QString times = QString::fromUtf8("\u00d7 ");
    EXPECT_EQ(window.AxisY(kMomentum)->titleText(), times + "1e-17");
    EXPECT_EQ(window.AxisY(kGyration)->titleText(), times + "1e2000");
    EXPECT_EQ(window.AxisY(kMinDistance)->titleText(), times + "1e2000");
    EXPECT_EQ(window.AxisY(kPresent)->titleText(), "");
    EXPECT_EQ(window.AxisY(kPresent)->categoriesLabels(), (QStringList{"1", "2", "3"}));
    // A factor with an offset is too long for the axis: the title's second line.
    EXPECT_EQ(window.AxisY(kCmDistance)->titleText(), "");
    const QString cmTitle = window.ChartView(kCmDistance)->chart()->title();
    EXPECT_TRUE(cmTitle.startsWith("Cm distance<br>" + times + "1e-1")) << cmTitle.toStdString();
    EXPECT_TRUE(cmTitle.contains(" + 2.59229627936314409")) << cmTitle.toStdString();
    EXPECT_EQ(window.ChartView(kCmSpeed)->chart()->title(), "Cm speed (not drawn: NaN)");
    EXPECT_EQ(window.ChartView(kMomentum)->chart()->title(), "|Momentum|");
}

// An axis stays while the data lie on it; when they leave it, it takes them in.
TEST_F(PlotWindowTest, AxesFollowTheData) {
    World world;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0, 1e-17L);
    plots.Sample(world, 0);
    Show(760, 720);
    EXPECT_EQ(window.Series(kMomentum)->count(), 1);
    EXPECT_TRUE(window.Series(kMomentum)->pointsVisible());  // a lone point shows
    world.V[1] = 3e5L;
    plots.Sample(world, 1000);
    window.Refresh();
    QCategoryAxis* y = window.AxisY(kMomentum);
    EXPECT_EQ(y->titleText(), "");
    EXPECT_GE(y->max(), 3e5);
    EXPECT_LE(y->min(), 1e-17);
    EXPECT_EQ(window.Series(kMomentum)->at(1), QPointF(1000, 3e5));
    EXPECT_FALSE(window.Series(kMomentum)->pointsVisible());
    EXPECT_GE(window.AxisX(kMomentum)->max(), 1000);
}

// Pass by pass, as a run fills them, every chart shows the same passes,
// though its value labels change width and so its plot area.
TEST_F(PlotWindowTest, EveryChartShowsTheSamePassesAsTheRunGoesOn) {
    Show(760, 720);
    for (int pass = 0; pass <= 3; ++pass) {
        World world;
        PlaceGravon(world, 1, 1, 1, 0.2L + 0.01L * pass * pass, 0, 0, 0.1L * pass);
        PlaceGravon(world, 2, 1, 1, -0.2L, 0, 0);
        plots.Sample(world, pass);
        for (int i = 0; i < 3; ++i) {
            window.Refresh();
            QTest::qWait(10);
        }
    }
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        SCOPED_TRACE(kPlotQuantities[q].caption);
        EXPECT_EQ(window.AxisX(q)->min(), window.AxisX(kPresent)->min());
        EXPECT_EQ(window.AxisX(q)->max(), window.AxisX(kPresent)->max());
        EXPECT_GE(window.AxisX(q)->max(), 3);
    }
}

// No tick label is cut short or crowds its neighbours, at the usual size and in
// a small window, which scrolls a column of charts of a readable size.
TEST_F(PlotWindowTest, LabelsStayWholeAtTheUsualSizeAndSmall) {
    for (int pass = 0; pass <= 30000; pass += 1000) {
        World world;
        PlaceGravon(world, 1, 1, 1, 0.25L * pass, 0, 0, 1e-17L * pass);
        PlaceGravon(world, 2, 1, 1, -12345.678L, 0, 0);
        world.CmVectorLength = kCmStart + pass * 1e-21L;
        plots.Sample(world, pass);
    }
    for (const QSize size : {QSize(760, 720), QSize(500, 380)}) {
        SCOPED_TRACE(size.width());
        Show(size.width(), size.height());
        const bool oneColumn = window.ChartView(0)->x() == window.ChartView(1)->x();
        EXPECT_EQ(oneColumn, size.width() < 600);
        for (int q = 0; q < kPlotQuantityCount; ++q) {
            SCOPED_TRACE(kPlotQuantities[q].caption);
            QChartView* view = window.ChartView(q);
            EXPECT_GE(view->width(), 250);
            EXPECT_GE(view->height(), 150);
            ExpectNothingCutShort(view);
            const QRectF area = view->chart()->plotArea();
            const QFontMetricsF metrics(window.AxisX(q)->labelsFont());
            const QStringList xLabels = window.AxisX(q)->categoriesLabels();
            double widest = 0;
            for (const QString& label : xLabels)
                widest = std::max(widest, metrics.horizontalAdvance(label));
            EXPECT_LT(widest, area.width() / (xLabels.size() - 1));
            EXPECT_GE(area.height() / (window.AxisY(q)->categoriesLabels().size() - 1),
                      metrics.lineSpacing());
        }
    }
    // Smaller still, the window stops at a size that shows one chart.
    window.resize(100, 100);
    EXPECT_GE(window.width(), 250);
    EXPECT_GE(window.height(), 150);
}

}  // namespace
}  // namespace korvelan::testing
