// SPDX-License-Identifier: MIT
// The two built-in figures: the tetra spiral picture (image mode) and the easy
// square of four gravons (world mode).
#pragma once

#include "core/extended.h"
#include "core/world.h"

namespace korvelan {

struct Point3 {
    Extended80 x = 0, y = 0, z = 0;
};

// (P1 a + P2) / (1 + a) per coordinate: divides P2..P1 in the ratio a : 1.
// The ratio is a double: narrowing the spiral's ratio to one on the way in is
// what makes it exactly 0.5.
Point3 DividePoint(double a, const Point3& p1, const Point3& p2);

// Clears the Shown arrays of all 48 slots, then builds the picture selected by
// FigureMode (image mode) or the easy square into slots 1..4 (world mode).
void BuildFigure(World& world);

// The spiral's edges: point n (4..19) is joined to a, b and c.
struct SpiralEdges {
    int n, a, b, c;
};
inline constexpr SpiralEdges kSpiralEdges[] = {
    {4, 1, 2, 3},     {5, 1, 2, 3},     {6, 1, 2, 5},     {7, 1, 2, 6},
    {8, 2, 6, 7},     {9, 2, 6, 8},     {10, 2, 8, 9},    {11, 2, 8, 10},
    {12, 2, 10, 11},  {13, 2, 10, 12},  {14, 10, 12, 13}, {15, 10, 12, 14},
    {16, 10, 14, 15}, {17, 10, 14, 16}, {18, 10, 16, 17}, {19, 10, 16, 18},
};
inline constexpr int kSpiralPointCount = 19;

}  // namespace korvelan
