// SPDX-License-Identifier: MIT
// The tetra spiral picture and the easy square.
#include "figures/figures.h"

#include <cmath>

namespace korvelan {

namespace {

// Which face (E1, E2, C) point k is built on, and the vertex O it mirrors.
struct SpiralStep {
    int k, e1, e2, c, o;
};
constexpr SpiralStep kSpiralSteps[] = {
    {6, 2, 1, 5, 3},      {7, 2, 1, 6, 5},      {8, 6, 2, 7, 1},      {9, 6, 2, 8, 7},
    {10, 8, 2, 9, 6},     {11, 8, 2, 10, 9},    {12, 10, 2, 11, 8},   {13, 10, 2, 12, 11},
    {14, 12, 10, 13, 2},  {15, 12, 10, 14, 13}, {16, 14, 10, 15, 12}, {17, 14, 10, 16, 15},
    {18, 16, 10, 17, 14}, {19, 16, 10, 18, 17},
};

void BuildTetraSpiral(World& world) {
    // pi/3 rounded once, to the nearest Extended80 (1.0471975511965979 shown to
    // 17 digits). Only this value makes r the nearest to 1/sqrt(3) and the ratio
    // below exactly 0.5 once narrowed to a double; the 17-digit decimal would not.
    const Extended80 piThird = 1.047197551196597746154214461093167628L;
    const Extended80 r = 0.5L / std::sin(piThird);
    const Extended80 h = std::sqrt(1.0L - 0.5L * 0.5L);
    const Extended80 s = std::sqrt(h * h - 0.5L * 0.5L);
    const double a = static_cast<double>((h - r) / r);

    Point3 p[kSpiralPointCount + 1];
    p[1] = {0, 0, 0};
    p[2] = {1, 0, 0};
    p[3] = {0.5L, 0, h};
    p[4] = {0.5L, s, h - r};
    p[5] = {0.5L, -s, h - r};
    for (const SpiralStep& step : kSpiralSteps) {
        const Point3 mid = DividePoint(1, p[step.e1], p[step.e2]);
        const Point3 centroid = DividePoint(a, p[step.c], mid);
        const Point3& o = p[step.o];
        p[step.k] = {centroid.x * 2 - o.x, centroid.y * 2 - o.y, centroid.z * 2 - o.z};
    }
    for (int k = 1; k <= kSpiralPointCount; ++k) {
        world.ShownX[k] = p[k].x;
        world.ShownY[k] = p[k].y;
        world.ShownZ[k] = p[k].z;
    }
}

void BuildEasySquare(World& world) {
    const Extended80 c = 0.212L;
    const Point3 corners[] = {{c, c, -c}, {c, c, c}, {-c, c, c}, {-c, c, -c}};
    for (int k = 1; k <= 4; ++k) {
        world.Present[k] = 1;
        world.A[k] = 5;
        world.B[k] = 1.5L;
        world.X[k] = corners[k - 1].x;
        world.Y[k] = corners[k - 1].y;
        world.Z[k] = corners[k - 1].z;
        world.V[k] = world.U[k] = world.W[k] = 0;
        SyncCopies(world, k);
    }
}

}  // namespace

Point3 DividePoint(double a, const Point3& p1, const Point3& p2) {
    const Extended80 ratio = a;
    const Extended80 divisor = 1 + ratio;
    return {(p1.x * ratio + p2.x) / divisor, (p1.y * ratio + p2.y) / divisor,
            (p1.z * ratio + p2.z) / divisor};
}

void BuildFigure(World& world) {
    for (int k = 1; k <= GravonCount; ++k) world.ShownX[k] = world.ShownY[k] = world.ShownZ[k] = 0;
    if (!world.ImageMode) {
        BuildEasySquare(world);
    } else if (world.FigureMode == 1) {
        BuildTetraSpiral(world);
    }
}

}  // namespace korvelan
