// SPDX-License-Identifier: MIT
// Rotation matrix, turning, rounding and projection.
#include "view/projection.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace korvelan {
namespace {

TEST(ComputeMatrix, ZeroAnglesGiveTheIdentity) {
    ViewState view;
    view.RotationMatrix[0][1] = 7;  // anything, to see it rebuilt
    ComputeMatrix(view, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(view.RotationMatrix[i][j], i == j ? 1 : 0);
}

using Matrix = Extended80[3][3];

void Multiply(const Matrix& a, const Matrix& b, Matrix& out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            out[i][j] = 0;
            for (int k = 0; k < 3; ++k) out[i][j] += a[i][k] * b[k][j];
        }
}

TEST(ComputeMatrix, EntriesAreGroupedAsTheirFormulasAndEqualRxRyRz) {
    // A grid of angles: a regrouped product shows up in a sixth of the entries.
    for (int g = 0; g < 125; ++g) {
        // Read back through volatile so that the compiler cannot fold sinl and
        // cosl of known angles into values the library would not give.
        volatile Extended80 angles[3] = {-3 + 0.37L * (g % 5), -3.1L + 0.41L * (g / 5 % 5),
                                         -2.9L + 0.43L * (g / 25) + (g == 124 ? 1e3L : 0)};
        const Extended80 t = angles[0], p = angles[1], f = angles[2];
        ViewState view;
        ComputeMatrix(view, t, p, f);
        const auto& m = view.RotationMatrix;

        // Bit for bit, the grouping of each entry.
        const Extended80 cT = cosl(t), sT = sinl(t), cP = cosl(p), sP = sinl(p), cF = cosl(f),
                         sF = sinl(f);
        const Extended80 want[3][3] = {
            {cP * cF, (-cP) * sF, sP},
            {(sT * sP) * cF + cT * sF, ((-sT) * sP) * sF + cT * cF, (-sT) * cP},
            {((-cT) * sP) * cF + sT * sF, (cT * sP) * sF + sT * cF, cT * cP},
        };
        // And the meaning: turn by phi about z, then psi about y, then theta about x.
        const Matrix rx = {{1, 0, 0}, {0, cT, -sT}, {0, sT, cT}};
        const Matrix ry = {{cP, 0, sP}, {0, 1, 0}, {-sP, 0, cP}};
        const Matrix rz = {{cF, -sF, 0}, {sF, cF, 0}, {0, 0, 1}};
        Matrix rxy, product;
        Multiply(rx, ry, rxy);
        Multiply(rxy, rz, product);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                ASSERT_EQ(m[i][j], want[i][j])
                    << t << " " << p << " " << f << " M" << i + 1 << j + 1;
                ASSERT_NEAR(m[i][j], product[i][j], 1e-17L) << i << j;
            }
    }
}

TEST(TurnPoint, SumsRowsLeftToRight) {
    ViewState view;
    // Row 0 = (1, 1, 1): (1e20 + -1e20) + 1 is 1, 1e20 + (-1e20 + 1) would be 0.
    view.RotationMatrix[0][0] = view.RotationMatrix[0][1] = view.RotationMatrix[0][2] = 1;
    const Turned t = TurnPoint(view, 1e20L, -1e20L, 1);
    EXPECT_EQ(t.tx, 1);
    EXPECT_EQ(t.ty, -1e20L);  // row (0, 1, 0)
    EXPECT_EQ(t.tz, 1);       // row (0, 0, 1)
}

TEST(RoundToInt32, RoundsHalvesToEvenAndRefusesWhatDoesNotFit) {
    const Extended80 inf = std::numeric_limits<Extended80>::infinity();
    struct Case {
        Extended80 value;
        bool fits;
        std::int32_t want;
    };
    const Case cases[] = {
        {0.5L, true, 0},
        {1.5L, true, 2},
        {2.5L, true, 2},
        {-0.5L, true, 0},
        {-1.5L, true, -2},
        {97.5L, true, 98},
        {302.5L, true, 302},
        {2.4999L, true, 2},
        {2147483647.4L, true, 2147483647},
        {2147483647.5L, false, 0},
        {-2147483648.5L, true, -2147483648},  // the tie goes to the even -2^31
        {-2147483649.0L, false, 0},
        {1e30L, false, 0},
        {inf, false, 0},
        {-inf, false, 0},
        {std::numeric_limits<Extended80>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        std::int32_t out = 0;
        EXPECT_EQ(RoundToInt32(c.value, out), c.fits);
        if (c.fits) {
            EXPECT_EQ(out, c.want);
        }
    }
}

// The rounding the view had before it was made cheaper: nearbyint, then the
// range test on the rounded value.
bool RoundedByNearbyint(Extended80 value, std::int32_t& out) {
    if (!std::isfinite(value)) return false;
    const Extended80 rounded = std::nearbyint(value);
    if (rounded < -2147483648.0L || rounded > 2147483647.0L) return false;
    out = static_cast<std::int32_t>(rounded);
    return true;
}

TEST(RoundToInt32, AgreesWithNearbyintAndRaisesNoFault) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<long double> pixels(-4000.0L, 4000.0L), wide(-3e9L, 3e9L);
    std::vector<Extended80> values;
    for (int i = 0; i < 20000; ++i) {
        values.push_back(pixels(random));
        values.push_back(wide(random));
        values.push_back(std::floor(pixels(random)) + 0.5L);  // ties
    }
    for (Extended80 edge : {2147483647.0L, 2147483648.0L, -2147483648.0L, -2147483649.0L}) {
        for (Extended80 d : {-0.5L, 0.0L, 0.5L}) {
            values.push_back(std::nextafter(edge + d, -1e10L));
            values.push_back(edge + d);
            values.push_back(std::nextafter(edge + d, 1e10L));
        }
    }
    values.push_back(-0.0L);
    values.push_back(std::numeric_limits<Extended80>::denorm_min());
    values.push_back(std::numeric_limits<Extended80>::max());
    values.push_back(-std::numeric_limits<Extended80>::infinity());
    values.push_back(std::numeric_limits<Extended80>::quiet_NaN());
    for (Extended80 value : values) {
        std::int32_t got = 0, want = 0;
        std::feclearexcept(FE_ALL_EXCEPT);
        const bool fits = RoundToInt32(value, got);
        EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0)
            << static_cast<double>(value);
        ASSERT_EQ(fits, RoundedByNearbyint(value, want)) << static_cast<double>(value);
        if (fits) {
            ASSERT_EQ(got, want) << static_cast<double>(value);
        }
    }
}

TEST(UpdateCentre, HalvesTheWidthAndThePanelTopTiesToEven) {
    ViewState view;
    UpdateCentre(view, 605, 195);
    EXPECT_EQ(view.CentreX, 302);
    EXPECT_EQ(view.CentreY, 98);
    UpdateCentre(view, 607, 194);
    EXPECT_EQ(view.CentreX, 304);
    EXPECT_EQ(view.CentreY, 97);
}

TEST(ProjectToScreen, AxesUnderTheIdentityView) {
    ViewState view;
    view.CentreX = 300;
    view.CentreY = 100;
    struct Case {
        Extended80 x, y, z;
        Extended80 scale, offsetX, offsetY;
        std::int32_t sx, sy;
    };
    const Case cases[] = {
        {1, 0, 0, 120, 0, 0, 360, 100},    // 60 pixels right per unit
        {0, 0, 1, 120, 0, 0, 300, 160},    // z grows downwards
        {0, 1, 0, 120, 0, 0, 300, 100},    // y is depth
        {1, 0, 1, 120, -5, 10, 355, 170},  // pan offsets
        {1, 0, 1, -180, 0, 0, 210, 10},    // a negative scale turns it half round
        {0.5L, 0, 0, 1, 0, 0, 300, 100},   // 300.25 rounds down
        {1, 0, -1, 3, 0, 0, 302, 98},      // 301.5 and 98.5: halves to even
        {-1, 0, 1, 3, 0, 0, 298, 102},     // 298.5 and 101.5
        {1, 0, 0, 0, 0, 0, 300, 100},      // zero scale draws at the centre
    };
    for (const Case& c : cases) {
        view.Scale = c.scale;
        view.OffsetX = c.offsetX;
        view.OffsetY = c.offsetY;
        const Turned t = TurnPoint(view, c.x, c.y, c.z);
        const ScreenPoint p = ProjectToScreen(view, t.tx, t.tz);
        EXPECT_TRUE(p.drawable);
        EXPECT_EQ(p.x, c.sx) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(p.y, c.sy) << c.x << " " << c.y << " " << c.z;
    }
}

TEST(ProjectToScreen, FarOrUndefinedPointsAreNotDrawableAndRaiseNoFault) {
    const Extended80 big = std::numeric_limits<Extended80>::max();
    const Extended80 cases[][2] = {
        {1e8L, 0},  // 6e9 pixels: beyond 32 bits
        {0, -1e8L},
        {big, 0},  // tx * Scale overflows
        {std::numeric_limits<Extended80>::infinity(), 0},
        {0, std::numeric_limits<Extended80>::quiet_NaN()},
    };
    ViewState view;
    view.CentreX = 300;
    view.CentreY = 100;
    for (const auto& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        const ScreenPoint p = ProjectToScreen(view, c[0], c[1]);
        EXPECT_FALSE(p.drawable);
        EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
    }
}

}  // namespace
}  // namespace korvelan
