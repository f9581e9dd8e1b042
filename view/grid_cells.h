// SPDX-License-Identifier: MIT
// The cells of the gravon grids: the main window's listing, the editor's grid
// and the headless runner's listing all come from here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/world.h"

namespace korvelan {

// The main window's listing, or the editor's grid.
enum class GridKind { Listing, Editor };

// A fixed text (heading, slot number or empty), or a value to be shown in the
// general number format. Texts have static storage.
struct GridCell {
    std::string_view text;
    std::optional<Extended80> value;
};
using GridLayout = std::array<std::array<GridCell, 6>, GravonCount + 1>;

// Rows 0..48, columns 0..5. Row 0 of the listing: "=A= true"/"=A= false", "A",
// "B", "X", "Y", "Z" (velocities: "u(x)", "u(y)", "u(z)"); of the editor:
// "Gravons" ("Velo"), "A", "B", "X", "Y", "Z" ("V(x)", "U(y)", "W(z)"). Row k:
// k, then for a present slot A, B and the position (or velocity), for an empty
// slot five empty cells.
GridLayout ListingLayout(const World& world, GridKind kind, bool velocities);

// The same cells as texts, values in the general number format.
using ListingGrid = std::array<std::array<std::string, 6>, GravonCount + 1>;
ListingGrid ListingCells(const World& world, bool velocities, char decimalSeparator = '.',
                         GridKind kind = GridKind::Listing);

}  // namespace korvelan
