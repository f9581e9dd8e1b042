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
        plots.Sample(world, StepSettings{}, pass);
    }
}

// Each quantity's value at a pass of SampleKnownValues. The pair term
// -r^(1/r) is -1 this far apart, and swamps the kinetic energy.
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
        case kEnergy:
            return -1;
        case kEnergyDrift:
            return 0;
        case kWeightedMomentum:
            return pass * 1e-17L;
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
    // A drift of 0 has no place on the log axis: read back on the linear one.
    window.LinearDriftAxis1->setChecked(true);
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
    plots.Sample(world, StepSettings{}, 0);
    Show(760, 720);
    EXPECT_EQ(window.Series(kMomentum)->count(), 1);
    EXPECT_TRUE(window.Series(kMomentum)->pointsVisible());  // a lone point shows
    world.V[1] = 3e5L;
    plots.Sample(world, StepSettings{}, 1000);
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
        plots.Sample(world, StepSettings{}, pass);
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
        plots.Sample(world, StepSettings{}, pass);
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

// One gravon of A 2 whose speed gives the energy 1 at pass 0 and a drift of
// `drift` at each later pass.
void SampleDrifts(LivePlots& plots, std::initializer_list<long double> drifts,
                  const StepSettings& settings = {}) {
    World world;
    world.Dt = 0.01L;
    PlaceGravon(world, 1, 2, 1, 0, 0, 0, 1);
    plots.Sample(world, settings, 0);
    int pass = 0;
    for (const long double drift : drifts) {
        world.V[1] = std::sqrt(1 + drift);
        plots.Sample(world, settings, ++pass * 100);
    }
}

// The drift's size spans decades: a log axis labelled in powers of ten, each
// point at log10 |drift|; the linear option shows the drift itself.
TEST_F(PlotWindowTest, EnergyDriftOnALogAxisWithALinearOption) {
    SampleDrifts(plots, {1e-6L, -1e-4L, 1e-2L});
    Show(760, 720);
    QCategoryAxis* y = window.AxisY(kEnergyDrift);
    EXPECT_EQ(y->titleText(), "|drift|");
    for (const QString& label : y->categoriesLabels())
        EXPECT_TRUE(label.startsWith("1e")) << label.toStdString();
    QLineSeries* series = window.Series(kEnergyDrift);
    ASSERT_EQ(series->count(), 3);  // the first sample's drift is 0
    const double logs[] = {-6, -4, -2};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(series->at(i).y(), logs[i], 1e-6) << i;
    EXPECT_GE(y->max(), -2);
    EXPECT_LE(y->min(), -6);

    window.LinearDriftAxis1->trigger();
    EXPECT_EQ(window.AxisY(kEnergyDrift)->titleText(), "");
    ASSERT_EQ(series->count(), 4);
    EXPECT_NEAR(series->at(2).y(), -1e-4, 1e-12);
}

// Why the energy and the weighted momentum are not conserved, in the titles
// of their charts and nowhere else.
TEST_F(PlotWindowTest, TitlesSayWhyNotConserved) {
    SampleDrifts(plots, {1e-3L}, StepSettings{ForceLaw::PE, true, true});
    Show(760, 720);
    for (const int q : {kEnergy, kEnergyDrift, kWeightedMomentum}) {
        const QString title = window.ChartView(q)->chart()->title();
        EXPECT_TRUE(
            title.startsWith(QString(kPlotQuantities[q].caption) + "<br>not conserved: Cool is on"))
            << title.toStdString();
    }
    EXPECT_EQ(window.ChartView(kKineticEnergy)->chart()->title(), "Kinetic energy");
}

// Time is pass x dt along the bottom, labelled "time"; the status bar says how
// often the plots sample.
TEST_F(PlotWindowTest, TimeAxisAndSampleInterval) {
    plots.SetInterval(20);
    SampleDrifts(plots, {1e-6L, 2e-6L});
    Show(760, 720);
    EXPECT_EQ(window.IntervalLabel->text(), "every 20 passes");
    EXPECT_EQ(window.AxisX(kEnergy)->titleText(), "pass");
    EXPECT_EQ(window.Series(kEnergy)->at(2).x(), 200);
    window.TimeAxis1->trigger();
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        SCOPED_TRACE(kPlotQuantities[q].caption);
        EXPECT_EQ(window.AxisX(q)->titleText(), "time");
        if (window.Series(q)->count() == 0) continue;  // one gravon: no distance
        EXPECT_GE(window.AxisX(q)->max(), 2);
        EXPECT_LT(window.AxisX(q)->max(), 10);
    }
    EXPECT_NEAR(window.Series(kEnergy)->at(2).x(), 2, 1e-12);  // pass 200 at dt 0.01
    window.TimeAxis1->trigger();
    EXPECT_EQ(window.AxisX(kEnergy)->titleText(), "pass");
}

// A new world's curves get axes of their own: the last world's long run and
// large values do not stay on them.
TEST_F(PlotWindowTest, AxesAreFittedAnewForANewWorld) {
    World world;
    PlaceGravon(world, 1, 1, 1, 0, 0, 0, 1000);
    plots.Sample(world, StepSettings{}, 0);
    plots.Sample(world, StepSettings{}, 50000);
    Show(760, 720);
    EXPECT_GE(window.AxisX(kKineticEnergy)->max(), 50000);
    plots.Clear();
    world.V[1] = 0.5L;
    plots.Sample(world, StepSettings{}, 0);
    plots.Sample(world, StepSettings{}, 10);
    window.Refresh();
    EXPECT_LE(window.AxisX(kKineticEnergy)->max(), 20);
    EXPECT_LE(window.AxisY(kKineticEnergy)->max(), 1);
}

// A saved picture names the world and the passes it shows.
TEST_F(PlotWindowTest, PictureTitleNamesTheWorldAndThePasses) {
    EXPECT_EQ(window.PngTitle(), "Untitled world");
    SampleDrifts(plots, {1e-6L, 2e-6L});
    window.worldName = [] { return QString("ring.gwo"); };
    EXPECT_EQ(window.PngTitle(), "ring.gwo, passes 0 to 200");
}

// However large the scale factor, the window opens inside the screen's
// available area (at factor 2 a 1024 x 768 screen offers 512 x 384).
TEST_F(PlotWindowTest, OpensInsideTheAvailableScreenArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TPlotWindow fresh(plots, nullptr);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    EXPECT_TRUE(area.contains(fresh.frameGeometry())) << area.width() << "x" << area.height();
}

}  // namespace
}  // namespace korvelan::testing
