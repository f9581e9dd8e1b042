// SPDX-License-Identifier: MIT
// Fitting the view to a set of points, centring them, and what the view shows.
#include "view/fit_view.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "figures/figures.h"
#include "view/projection.h"

namespace korvelan {
namespace {

constexpr Extended80 kNaN = std::numeric_limits<Extended80>::quiet_NaN();
constexpr Extended80 kInf = std::numeric_limits<Extended80>::infinity();

// A 400 x 200 view: 360 x 160 pixels inside the margins, centre (200, 100).
const ViewArea kArea{400, 200};

TEST(FitPoints, PutsTheBoxInTheMiddleOfTheView) {
    struct Case {
        const char* name;
        std::vector<FlatPoint> points;
        ViewArea area;
        Extended80 scale, offsetX, offsetY;
    };
    const Case cases[] = {
        // The narrower side decides: 2.8 units each way fill 80 of 100 pixels.
        {"ring", {{-2.8L, 0}, {2.8L, 0}, {0, -2.8L}, {0, 2.8L}}, kArea, 160 / 2.8L, 0, 0},
        {"wide", {{-10, 0}, {10, 1}}, kArea, 36, 0, -9},
        {"off centre", {{1, 1}, {3, 2}}, kArea, 320, -320, -240},
        // Without extent the scale stays; the point is centred.
        {"one point", {{5, -1}}, kArea, 120, -300, 60},
        {"one place", {{5, -1}, {5, -1}}, kArea, 120, -300, 60},
        {"a line across", {{-1, 0}, {1, 0}}, kArea, 360, 0, 0},
        // What is not finite is left out.
        {"nan and inf left out", {{kNaN, 0}, {1, kInf}, {-1, -1}, {1, 1}}, kArea, 160, 0, 0},
        // A small area keeps a quarter of each side as margin.
        {"small area", {{-1, -1}, {1, 1}}, ViewArea{40, 20}, 10, 0, 0},
        {"no area", {{-1, -1}, {1, 1}}, ViewArea{0, 0}, 1, 0, 0},
        // Controls over the top 40 rows: the ring fills the 120 rows below
        // them (after the margins) and sits 20 pixels lower.
        {"covered top",
         {{-2.8L, 0}, {2.8L, 0}, {0, -2.8L}, {0, 2.8L}},
         ViewArea{400, 200, 40},
         120 / 2.8L,
         0,
         20},
        {"all covered", {{-1, -1}, {1, 1}}, ViewArea{400, 200, 500}, 1, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ViewFit> fit = FitPoints(c.points, c.area, 120);
        ASSERT_TRUE(fit.has_value());
        EXPECT_NEAR(static_cast<double>(fit->scale), static_cast<double>(c.scale), 1e-12);
        EXPECT_NEAR(static_cast<double>(fit->offsetX), static_cast<double>(c.offsetX), 1e-9);
        EXPECT_NEAR(static_cast<double>(fit->offsetY), static_cast<double>(c.offsetY), 1e-9);
    }
}

TEST(FitPoints, EveryPointLandsInsideTheMargins) {
    const std::vector<std::vector<FlatPoint>> sets = {
        {{-2.8L, 0.3L}, {2.1L, -2.8L}, {0.7L, 2.5L}},
        {{1e-9L, 3e-9L}, {2e-9L, -1e-9L}},
        {{1e4000L, 0}, {-1e4000L, 1e3999L}},   // near the largest value
        {{1e6L, 1e6L}, {1e6L + 1, 1e6L - 2}},  // far from the origin
    };
    for (const auto& points : sets) {
        ViewState view;
        UpdateCentre(view, kArea.width, kArea.panelTop);
        const std::optional<ViewFit> fit = FitPoints(points, kArea, view.Scale);
        ASSERT_TRUE(fit.has_value());
        view.Scale = fit->scale;
        view.OffsetX = fit->offsetX;
        view.OffsetY = fit->offsetY;
        for (const FlatPoint& p : points) {
            const ScreenPoint s = ProjectToScreen(view, p.x, p.z);
            ASSERT_TRUE(s.drawable);
            EXPECT_GE(s.x, kFitMargin - 1);
            EXPECT_LE(s.x, kArea.width - kFitMargin + 1);
            EXPECT_GE(s.y, kFitMargin - 1);
            EXPECT_LE(s.y, kArea.panelTop - kFitMargin + 1);
        }
    }
}

TEST(FitPoints, NothingToFitAndNoFaultLeftBehind) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_FALSE(FitPoints({}, kArea, 120).has_value());
    const std::vector<FlatPoint> unusable = {{kNaN, 1}, {kInf, -kInf}};
    EXPECT_FALSE(FitPoints(unusable, kArea, 120).has_value());
    // An extent too small to divide by keeps the scale instead of an infinite one.
    const std::vector<FlatPoint> tiny = {{0, 0},
                                         {std::numeric_limits<Extended80>::denorm_min(), 0}};
    const std::optional<ViewFit> fit = FitPoints(tiny, kArea, 120);
    ASSERT_TRUE(fit.has_value());
    EXPECT_EQ(fit->scale, 120);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

TEST(CentrePoints, PutsTheMeanAtTheCentre) {
    struct Case {
        const char* name;
        std::vector<FlatPoint> points;
        Extended80 scale;
        std::optional<ViewOffsets> want;
    };
    const Case cases[] = {
        {"mean, not box", {{0, 0}, {0, 0}, {3, 6}}, 120, ViewOffsets{-60, -120}},
        {"scale counts", {{2, -2}}, 10, ViewOffsets{-10, 10}},
        {"non-finite left out", {{kNaN, 1}, {1, 1}}, 2, ViewOffsets{-1, -1}},
        {"nothing", {}, 120, std::nullopt},
        {"overflowing sum", {{1e4932L, 0}, {1e4932L, 0}}, 120, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ViewOffsets> got = CentrePoints(c.points, c.scale);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_EQ(got->offsetX, c.want->offsetX);
        EXPECT_EQ(got->offsetY, c.want->offsetY);
    }
}

TEST(ShownPoints, PresentGravonsTurnedByTheViewOrThePictureAsItStands) {
    World world;
    ViewState view;
    world.ImageMode = false;
    world.Present[2] = world.Present[7] = 1;
    world.ShownX[2] = 1;  // absent slots do not count, whatever they hold
    world.ShownY[7] = 2;
    world.ShownX[9] = 50;
    view.ViewTheta = std::acos(-1.0L) / 2;  // a quarter turn brings y up to z
    const std::vector<FlatPoint> points = ShownPoints(world, view);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_NEAR(static_cast<double>(points[0].z), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(points[1].z), 2, 1e-15);

    world.ImageMode = true;
    world.FigureMode = 1;
    BuildFigure(world);
    const std::vector<FlatPoint> picture = ShownPoints(world, view);
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(kSpiralPointCount));
    EXPECT_EQ(picture[4].x, world.ShownX[5]);
    EXPECT_EQ(picture[4].z, world.ShownZ[5]);
}

}  // namespace
}  // namespace korvelan
