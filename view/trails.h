// SPDX-License-Identifier: MIT
// The trails of the present gravons: each one's last positions, kept in world
// coordinates so that turning, zooming and panning move them with the world.
#pragma once

#include <array>

#include "core/world.h"
#include "figures/figures.h"
#include "view/canvas.h"
#include "view/drawing.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace korvelan {

inline constexpr int kTrailLength = 500;
// The squares' lime at half strength.
inline constexpr Rgb kTrailColour{0, 128, 0};

class Trails {
public:
    // Adds the shown position of every present gravon, dropping its oldest
    // beyond kTrailLength. A slot that is not present (annihilated, removed)
    // loses its trail.
    void Record(const World& world);
    void Clear();

    int Length(GravonIndex k) const { return slots_[k].count; }
    // Position i of slot k's trail, 0 the oldest.
    Point3 At(GravonIndex k, int i) const;

    // Lines from each position to the next, for the present gravons, under
    // the view's present matrix, scale, centre and offsets. A position is
    // projected again only when one of those changed since the last drawing.
    void Draw(const World& world, const ViewState& view, Canvas& canvas, const ViewArea& area);

private:
    struct Slot {
        std::array<Point3, kTrailLength> positions;
        std::array<ScreenPoint, kTrailLength> screen;
        std::array<bool, kTrailLength> projected{};
        int next = 0;  // where the next position goes
        int count = 0;
    };
    // What a projection depends on.
    struct Projection {
        Extended80 matrix[3][3]{};
        Extended80 scale = 0, offsetX = 0, offsetY = 0;
        std::int32_t centreX = 0, centreY = 0;
        friend bool operator==(const Projection&, const Projection&) = default;
    };
    static int Index(const Slot& slot, int i) {
        return (slot.next - slot.count + i + 2 * kTrailLength) % kTrailLength;
    }

    std::array<Slot, GravonCount + 1> slots_;
    Projection projection_;
};

}  // namespace korvelan
