// SPDX-License-Identifier: MIT
// Trails of the present gravons.
#include "view/trails.h"

#include <cstring>

#include "core/quiet_faults.h"

namespace korvelan {

// Keeps a ring of recent positions for each gravon and draws it as joined lines, with the screen
// points cached. Record writes at next and marks that entry unprojected; Draw projects only such
// entries, and unmarks all of them when the view values differ from those it last used. Emptying a
// trail only zeroes its count, since Record resets the mark of whatever it overwrites.
void Trails::Record(const World& world) {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        Slot& slot = slots_[k];
        if (!world.Present[k]) {
            slot.count = 0;
            continue;
        }
        slot.positions[slot.next] = {world.ShownX[k], world.ShownY[k], world.ShownZ[k]};
        slot.projected[slot.next] = false;
        slot.next = (slot.next + 1) % kTrailLength;
        if (slot.count < kTrailLength) ++slot.count;
    }
}

void Trails::Clear() {
    for (Slot& slot : slots_) slot.count = 0;
}

Point3 Trails::At(GravonIndex k, int i) const {
    const Slot& slot = slots_[k];
    return slot.positions[Index(slot, i)];
}

void Trails::Draw(const World& world, const ViewState& view, Canvas& canvas, const ViewArea& area) {
    QuietFaults quiet;  // a far-flown position is left out, not reported
    Projection now;
    std::memcpy(now.matrix, view.RotationMatrix, sizeof now.matrix);
    now.scale = view.Scale;
    now.offsetX = view.OffsetX;
    now.offsetY = view.OffsetY;
    now.centreX = view.CentreX;
    now.centreY = view.CentreY;
    if (!(now == projection_)) {
        projection_ = now;
        for (Slot& slot : slots_) slot.projected.fill(false);
    }

    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        Slot& slot = slots_[k];
        if (!world.Present[k]) continue;
        const ScreenPoint* previous = nullptr;
        // n walks the ring from the oldest entry: with next 3 and count 500, Index gives (3 - 500
        // + 0 + 1000) % 500 = 3, and n later wraps from 499 to 0.
        for (int i = 0, n = Index(slot, 0); i < slot.count;
             ++i, n = n + 1 == kTrailLength ? 0 : n + 1) {
            if (!slot.projected[n]) {
                const Point3& p = slot.positions[n];
                const Turned t = TurnPoint(view, p.x, p.y, p.z);
                slot.screen[n] = ProjectToScreenInQuiet(view, t.tx, t.tz);
                slot.projected[n] = true;
            }
            const ScreenPoint& current = slot.screen[n];
            // Most steps of a trail stay on one pixel, and a line that ends
            // where it starts has no pixels.
            if (previous && previous->drawable && current.drawable &&
                (previous->x != current.x || previous->y != current.y)) {
                DrawLine(canvas, area, previous->x, previous->y, current.x, current.y,
                         kTrailColour);
            }
            // Points into slot.screen, so it stays valid in the next step. An undrawable point is
            // kept too, which leaves a gap instead of joining its neighbours.
            previous = &current;
        }
    }
}

}  // namespace korvelan
