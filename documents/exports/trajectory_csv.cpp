// SPDX-License-Identifier: MIT
#include "documents/exports/trajectory_csv.h"

#include <array>
#include <ostream>
#include <sstream>

#include "core/number_text.h"

namespace korvelan {

namespace {

// A column of one of the world's slot arrays.
template <SlotArray World::*array>
void Exact(std::ostream& out, const World& world, GravonIndex k, std::int32_t /*pass*/) {
    // The array is a template argument, not a captured value, so each instantiation is an ordinary
    // function whose address fits the column's `write` pointer.
    out << FormatExact((world.*array)[k]);
}

// Integers go through to_string: the caller's stream may carry a locale.
constexpr std::array kColumns = {
    TrajectoryCsvColumn{"step", [](std::ostream& o, const World&, GravonIndex,
                                   std::int32_t pass) { o << std::to_string(pass); }},
    TrajectoryCsvColumn{"slot", [](std::ostream& o, const World&, GravonIndex k,
                                   std::int32_t) { o << std::to_string(k); }},
    TrajectoryCsvColumn{"A", Exact<&World::A>},
    TrajectoryCsvColumn{"B", Exact<&World::B>},
    TrajectoryCsvColumn{"X", Exact<&World::X>},
    TrajectoryCsvColumn{"Y", Exact<&World::Y>},
    TrajectoryCsvColumn{"Z", Exact<&World::Z>},
    TrajectoryCsvColumn{"V", Exact<&World::V>},
    TrajectoryCsvColumn{"U", Exact<&World::U>},
    TrajectoryCsvColumn{"W", Exact<&World::W>},
};

}  // namespace

// The span views the constexpr table itself, which has static storage, so callers may keep it for
// the life of the program.
std::span<const TrajectoryCsvColumn> TrajectoryCsvColumns() {
    return kColumns;
}

void WriteTrajectoryCsvHeader(std::ostream& out) {
    const char* separator = "";
    for (const TrajectoryCsvColumn& c : kColumns) {
        out << separator << c.name;
        // Empty before the first name and a comma from then on, so the line has no trailing comma.
        separator = ",";
    }
}

std::string TrajectoryCsvHeader() {
    std::ostringstream out;
    WriteTrajectoryCsvHeader(out);
    return out.str();
}

void WriteTrajectoryCsvRows(std::ostream& out, const World& world, std::int32_t pass) {
    // Slots count from 1 up to and including GravonCount; index 0 is never written.
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        // The number of rows can differ from pass to pass, and a pass with no gravon present
        // yields no text at all. Rows must therefore be matched across passes by their slot field,
        // not by line position.
        if (world.Present[k] == 0) continue;
        const char* separator = "";
        for (const TrajectoryCsvColumn& c : kColumns) {
            out << separator;
            c.write(out, world, k, pass);
            separator = ",";
        }
        out << '\n';
    }
}

std::string TrajectoryCsvRows(const World& world, std::int32_t pass) {
    std::ostringstream out;
    WriteTrajectoryCsvRows(out, world, pass);
    return out.str();
}

}  // namespace korvelan
