// SPDX-License-Identifier: MIT
#include "documents/exports/xyz_trajectory.h"

#include <sstream>

#include "core/number_text.h"

namespace korvelan {

namespace {

const char* Flag(bool value) {
    return value ? "T" : "F";
}

}  // namespace

// The list is fixed here in ascending order: a gravon that later appears in a slot empty in
// `first` gets no line.
XyzTrajectory::XyzTrajectory(const World& first) {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (first.Present[k] != 0) slots_.push_back(k);
    }
}

void XyzTrajectory::WriteFrame(std::ostream& out, const World& world, std::int32_t pass,
                               const StepSettings& settings) const {
    // Only strings built here reach the stream, so its locale never shapes a number.
    const Extended80 time = static_cast<Extended80>(pass) * world.Dt;
    std::string text = std::to_string(slots_.size());
    // Names the fields in the order the loop below writes them, 11 per line: 1 species, 3 pos, 3
    // velo, then A, B, slot and alive. A change to one needs the same change to the other.
    text +=
        "\nProperties=species:S:1:pos:R:3:velo:R:3:A:R:1:B:R:1:slot:I:1:alive:L:1"
        " pbc=\"F F F\" Step=";
    text += std::to_string(pass);
    // The time is the pass number times the current Dt, not a running sum: pass 200 with a Dt of
    // 0.5 gives 100.
    text += " Time=" + FormatExact(time);
    text += " dt=" + FormatExact(world.Dt);
    (text += " law=") += ForceLawName(settings.law);
    text += std::string(" cool=") + Flag(settings.cool);
    text += std::string(" blockade=") + Flag(settings.blockade);
    text += '\n';
    // Slots now empty are not skipped, since the count on the first line has already promised
    // slots_.size() lines.
    for (const GravonIndex k : slots_) {
        text += 'X';
        for (const SlotArray* array :
             {&world.X, &world.Y, &world.Z, &world.V, &world.U, &world.W, &world.A, &world.B}) {
            (text += ' ') += FormatExact((*array)[k]);
        }
        text += ' ' + std::to_string(k);
        text += ' ';
        text += Flag(world.Present[k] != 0);
        text += '\n';
    }
    out << text;
}

std::string XyzTrajectory::Frame(const World& world, std::int32_t pass,
                                 const StepSettings& settings) const {
    std::ostringstream out;
    WriteFrame(out, world, pass, settings);
    return out.str();
}

}  // namespace korvelan
