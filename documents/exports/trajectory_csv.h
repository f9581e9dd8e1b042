// SPDX-License-Identifier: MIT
// The trajectory as CSV: a row per present gravon at each recorded pass, every
// value exact, so a script can recover the run's numbers bit for bit.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

#include "core/world.h"

namespace korvelan {

// The columns, in order: one table drives the header, the rows and the
// runner's usage text. A column writes its field for slot `k` at `pass`.
struct TrajectoryCsvColumn {
    const char* name;
    void (*write)(std::ostream& out, const World& world, GravonIndex k, std::int32_t pass);
};
std::span<const TrajectoryCsvColumn> TrajectoryCsvColumns();

// The header line, without its line end (as the diagnostics' header, so a
// sink ends both alike): "step,slot,A,B,X,Y,Z,V,U,W".
void WriteTrajectoryCsvHeader(std::ostream& out);
std::string TrajectoryCsvHeader();

// The rows of one pass, each ended by '\n', in slot order; empty slots have
// none. Numbers in FormatExact, whatever the stream's locale.
void WriteTrajectoryCsvRows(std::ostream& out, const World& world, std::int32_t pass);
std::string TrajectoryCsvRows(const World& world, std::int32_t pass);

}  // namespace korvelan
