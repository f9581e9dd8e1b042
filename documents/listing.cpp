// The text of the listing grid.
#include "documents/listing.h"

#include "core/number_text.h"

namespace korvelan {

// Fills a grid of strings from a world: headings in row 0, then one row per slot. The velocities
// flag switches the last three headings and the last three values together, so the two choices
// must stay in step.
ListingGrid ListingCells(const World& world, bool velocities, char decimalSeparator) {
    ListingGrid cells;
    cells[0] = {world.AnnihilationOn != 0 ? "=A= true" : "=A= false", "A", "B", "X", "Y", "Z"};
    if (velocities) {
        cells[0][3] = "u(x)";
        cells[0][4] = "u(y)";
        cells[0][5] = "u(z)";
    }
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        cells[k][0] = std::to_string(k);
        if (world.Present[k] == 0) continue;
        const Extended80* values[5] = {
            &world.A[k], &world.B[k], velocities ? &world.V[k] : &world.X[k],
            velocities ? &world.U[k] : &world.Y[k], velocities ? &world.W[k] : &world.Z[k]};
        for (int column = 1; column <= 5; ++column) {
            // Column 0 already holds k, so column 1 takes values[0] and column 5 values[4].
            cells[k][column] = FormatGeneral(*values[column - 1], decimalSeparator);
        }
    }
    return cells;
}

}  // namespace korvelan
