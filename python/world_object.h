// SPDX-License-Identifier: MIT
// One world as a script holds it: the world, its own record buffer (so the gap
// bytes of the file it came from go back out with it), its own engine and the
// passes run so far. Python-free, so that the module only converts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/diagnostics.h"
#include "core/step_engine.h"
#include "core/world.h"
#include "documents/world_record.h"

namespace korvelan {

class WorldObject {
public:
    // An empty world: no gravons, every value 0, the runner's settings (PE,
    // Cool off, Blockade on, one thread per usable core).
    WorldObject();
    WorldObject(const WorldObject& other);
    WorldObject& operator=(const WorldObject&) = delete;

    // The file's first record, as korvelan-run reads its IN. Throws IOError.
    static WorldObject Open(const std::string& name);
    // The world packed over the record it came with, as korvelan-run writes its
    // OUT. Throws IOError.
    void Save(const std::string& name);

    World& world() { return world_; }
    const World& world() const { return world_; }
    const WorldRecord& record() const { return record_; }

    // After current values were written: Next and Shown follow the current
    // values of every present gravon, as the editor's OK leaves them.
    void ValuesChanged();

    const StepSettings& Settings() const { return engine_->Settings(); }
    void SetSettings(const StepSettings& settings) { engine_->SetSettings(settings); }
    int Threads() const { return engine_->Threads(); }
    // At least 1; more than the usable cores are capped at that, as the runner does.
    void SetThreads(int threads);

    std::int64_t Passes() const { return passes_; }
    void SetPasses(std::int64_t passes) { passes_ = passes; }

    // The diagnostics of korvelan-run --diagnostics for this world now: each
    // column's name and its CSV text (exact; empty where the column is).
    std::vector<std::pair<std::string, std::string>> DiagnosticsFields() const;

    struct RunOutcome {
        std::int64_t done = 0;             // passes completed by this call
        std::optional<std::string> fault;  // the fault's text, when one ended the run
        bool stopped = false;              // `keepGoing` said no before the last pass
    };
    // Up to n passes exactly as korvelan-run makes them. `keepGoing` is asked
    // before each pass after the first; a fault ends the run, leaving the world
    // as the faulting pass left it.
    RunOutcome Run(std::int64_t n, const std::function<bool()>& keepGoing);

private:
    World world_;
    WorldRecord record_{};
    std::unique_ptr<StepEngine> engine_;
    std::int64_t passes_ = 0;
    // The energy drift is measured from the run's first sample, taken at the
    // first diagnostics() or run(), whichever comes first; a write to the
    // world starts a new run for it.
    mutable ConservationWatch watch_;
};

}  // namespace korvelan
