// SPDX-License-Identifier: MIT
#include "python/world_object.h"

#include <algorithm>

#include "core/diagnostics.h"
#include "core/failure.h"
#include "core/worker_team.h"
#include "documents/session.h"

namespace korvelan {

// Holds one world for a script together with its file record, step engine and pass count. Opening
// fills the world and record, Run advances the world through the engine, and Save packs it over
// the same record. The conservation watch samples that shared state, so code that writes world
// values must call ValuesChanged before the next run or diagnostics.
WorldObject::WorldObject() : engine_(std::make_unique<StepEngine>(StepSettings{}, UsableCores())) {}

// A unique_ptr cannot be copied, so the copy gets a new engine built from the other's settings and
// thread count.
WorldObject::WorldObject(const WorldObject& other)
    : world_(other.world_),
      record_(other.record_),
      engine_(std::make_unique<StepEngine>(other.Settings(), other.Threads())),
      passes_(other.passes_),
      watch_(other.watch_) {}

WorldObject WorldObject::Open(const std::string& name) {
    WorldObject object;
    DocumentNames names;
    ReadWorld(Session{object.world_, names, object.record_}, name);
    return object;
}

void WorldObject::Save(const std::string& name) {
    DocumentNames names;
    WriteWorld(Session{world_, names, record_}, name);
}

void WorldObject::ValuesChanged() {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (world_.Present[k] != 0) SyncCopies(world_, k);
    }
    watch_.Reset();
}

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type begin = 0;
    while (true) {
        const auto comma = line.find(',', begin);
        // At the last field comma is npos and the count is huge; substr cuts it at the line's end.
        // "a,,b" gives "a", "" and "b".
        fields.push_back(line.substr(begin, comma - begin));
        if (comma == std::string::npos) return fields;
        begin = comma + 1;
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WorldObject::DiagnosticsFields() const {
    const std::vector<std::string> names = Fields(DiagnosticsCsvHeader());
    std::vector<std::string> values =
        Fields(DiagnosticsCsvRow(watch_.Take(world_, Settings(), passes_)));
    // Pads a short row with empty text, so values[i] stays in range below.
    values.resize(names.size());
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::size_t i = 0; i < names.size(); ++i) fields.emplace_back(names[i], values[i]);
    return fields;
}

void WorldObject::SetThreads(int threads) {
    // With 8 usable cores, 0 becomes 1 and 20 becomes 8.
    engine_->SetThreads(std::clamp(threads, 1, UsableCores()));
}

WorldObject::RunOutcome WorldObject::Run(std::int64_t n, const std::function<bool()>& keepGoing) {
    RunOutcome outcome;
    // The pass keeps a 32-bit count in StepCount, which no file stores; it
    // wraps there, while passes_ goes on counting.
    auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(passes_));
    // Must come before the first pass, or drift would be measured from a world already moved.
    if (!watch_.Remembered().hasH0) watch_.Take(world_, Settings(), passes_);
    try {
        while (outcome.done < n) {
            if (outcome.done > 0 && !keepGoing()) {
                outcome.stopped = true;
                break;
            }
            engine_->Pass(world_, false, count);
            // A throwing pass skips these steps, so it is not counted in done or passes_.
            ++outcome.done;
            ++passes_;
            watch_.AfterPass(world_, Settings(), passes_);
        }
    } catch (const ArithmeticFault& fault) {
        outcome.fault = fault.what();
    }
    return outcome;
}

}  // namespace korvelan
