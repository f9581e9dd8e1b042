// SPDX-License-Identifier: MIT
// The cells of the gravon grids.
#include "view/grid_cells.h"

#include "core/number_text.h"

namespace korvelan {

namespace {

// Slot numbers as texts that live as long as the program.
const std::array<std::string, GravonCount + 1>& SlotNumbers() {
    // Built on the first call and never changed afterwards, so the string_views that ListingLayout
    // hands out stay valid. Entry 0 stays empty because slots count from 1.
    static const auto numbers = [] {
        std::array<std::string, GravonCount + 1> texts;
        for (int k = 1; k <= GravonCount; ++k) texts[k] = std::to_string(k);
        return texts;
    }();
    return numbers;
}

}  // namespace

GridLayout ListingLayout(const World& world, GridKind kind, bool velocities) {
    static constexpr std::string_view kHeadings[2][2][6] = {
        // The listing; its corner is the annihilation switch.
        {{"", "A", "B", "X", "Y", "Z"}, {"", "A", "B", "u(x)", "u(y)", "u(z)"}},
        // The editor.
        {{"Gravons", "A", "B", "X", "Y", "Z"}, {"Velo", "A", "B", "V(x)", "U(y)", "W(z)"}},
    };
    const bool editor = kind == GridKind::Editor;
    GridLayout cells;
    for (int column = 0; column < 6; ++column) {
        // The two bools serve as indices 0 and 1: the editor with velocities reads
        // kHeadings[1][1], whose corner is "Velo".
        cells[0][column].text = kHeadings[editor][velocities][column];
    }
    // Has to follow the heading loop, which would otherwise put the table's empty corner text
    // back.
    if (!editor) cells[0][0].text = world.AnnihilationOn != 0 ? "=A= true" : "=A= false";
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        cells[k][0].text = SlotNumbers()[k];
        // The slot number is already in place, so an empty slot keeps it and its other five cells
        // stay default: no text and no value.
        if (world.Present[k] == 0) continue;
        // Velocity components go V, U, W for x, y, z, as in the editor's headings, not in
        // alphabetical order.
        const Extended80 values[5] = {world.A[k], world.B[k], velocities ? world.V[k] : world.X[k],
                                      velocities ? world.U[k] : world.Y[k],
                                      velocities ? world.W[k] : world.Z[k]};
        for (int column = 1; column <= 5; ++column) cells[k][column].value = values[column - 1];
    }
    return cells;
}

ListingGrid ListingCells(const World& world, bool velocities, char decimalSeparator,
                         GridKind kind) {
    const GridLayout layout = ListingLayout(world, kind, velocities);
    ListingGrid texts;
    for (int row = 0; row <= GravonCount; ++row) {
        for (int column = 0; column < 6; ++column) {
            const GridCell& cell = layout[row][column];
            // Tests whether a value exists, not whether it is nonzero, so a coordinate of 0 is
            // still formatted as a number.
            texts[row][column] =
                cell.value ? FormatGeneral(*cell.value, decimalSeparator) : std::string(cell.text);
        }
    }
    return texts;
}

}  // namespace korvelan
