// The text of the listing grid, shared by the window and the headless runner.
#pragma once

#include <array>
#include <string>

#include "core/world.h"

namespace korvelan {

// Rows 0..48, columns 0..5. Row 0: "=A= true"/"=A= false", then "A", "B", "X",
// "Y", "Z" (velocities: "A", "B", "u(x)", "u(y)", "u(z)"). Row k: k, then for a
// present slot A, B and the position (or velocity) in the general number
// format, for an empty slot five empty cells.
using ListingGrid = std::array<std::array<std::string, 6>, GravonCount + 1>;
ListingGrid ListingCells(const World& world, bool velocities, char decimalSeparator = '.');

}  // namespace korvelan
