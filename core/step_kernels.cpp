// SPDX-License-Identifier: MIT
// The engine's step computes each value the laws need once: per pair of
// gravons the distance, its logarithm, r^-2 and the direction (the reverse
// direction is its exact negative); per ordered pair what depends on the
// source's B (once per pair when both B are equal); per source the factors of
// its B. The operations and their order within each term are those of the
// literal terms, and every sum runs over the sources in slot order, so the
// results are the same bits as the literal step's.
//
// A phase large enough to pay is spread over the engine's worker team in
// chunks: each stage's list is cut into chunks of about the same work, and
// each member first takes the chunks of its own part of the list, in order,
// then those left in the others' parts, each from a counter as it comes free.
// So a core the host takes away for a while holds up the step by one chunk,
// not by a fixed share, and while no core is held up each member works on the
// same slots in every stage, whose values are then in its own cache. Each value is still computed
// whole by one thread and each sum runs over its sources in slot order, so the bits depend neither
// on the number of threads nor on who took which chunk.
#include "core/step_kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "core/fault_flags.h"
#include "core/law_traits.h"

namespace korvelan {

namespace {

using constants::k0_1029;
using constants::k1_029;
using constants::k205_8;

// An 80-bit store costs several times a load or an operation, so each value
// is stored once: r first, and the direction only once r^-2 is known, from the
// differences computed again. Its divisions then run while the next exp does.
template <class Law>
void PairValues(const World& world, const Plan& plan, Workspace& ws, Range pairs) {
    for (int p = pairs.begin; p < pairs.end; ++p) {
        const GravonIndex i = plan.low[p], j = plan.high[p];
        const Extended80 dx = world.X[i] - world.X[j];
        const Extended80 dy = world.Y[i] - world.Y[j];
        const Extended80 dz = world.Z[i] - world.Z[j];
        ws.r[p] = std::sqrt((dx * dx + dy * dy) + dz * dz);
    }
    for (int p = pairs.begin; p < pairs.end; ++p) ws.logR[p] = std::log(ws.r[p]);
    for (int p = pairs.begin; p < pairs.end; ++p) ws.argument[p] = -2.0L * ws.logR[p];
    for (int p = pairs.begin; p < pairs.end; ++p) {
        const Extended80 rMinus2 = std::exp(ws.argument[p]);
        ws.rMinus2[p] = rMinus2;
        const GravonIndex i = plan.low[p], j = plan.high[p];
        const Extended80 r = ws.r[p];
        const Extended80 ux = (world.X[i] - world.X[j]) / r;
        const Extended80 uy = (world.Y[i] - world.Y[j]) / r;
        const Extended80 uz = (world.Z[i] - world.Z[j]) / r;
        if constexpr (Law::kScaledDirection) {
            ws.direction[0][p] = rMinus2 * ux;
            ws.direction[1][p] = rMinus2 * uy;
            ws.direction[2][p] = rMinus2 * uz;
        } else {
            ws.direction[0][p] = ux;
            ws.direction[1][p] = uy;
            ws.direction[2][p] = uz;
        }
    }
}

// PES: the factors of B of the plan's sources in the range.
void SourceFactors(const World& world, const Plan& plan, Workspace& ws, Range sources) {
    const GravonIndex* used = plan.sources;
    for (int m = sources.begin; m < sources.end; ++m) {
        const GravonIndex j = used[m];
        const Extended80 b = world.B[j];
        ws.c0[j] = k0_1029 / b;
        ws.c1[j] = k1_029 / b;
        ws.c205[j] = k205_8 / b;
    }
    for (int m = sources.begin; m < sources.end; ++m) ws.logC0[used[m]] = std::log(ws.c0[used[m]]);
    for (int m = sources.begin; m < sources.end; ++m) {
        ws.argC0[used[m]] = -1.0L * ws.logC0[used[m]];
    }
    for (int m = sources.begin; m < sources.end; ++m) {
        ws.invC0[used[m]] = std::exp(ws.argC0[used[m]]);
    }
}

struct Force3 {
    Extended80 axis[kAxes];
};

// The sums over the sources in slot order, one per axis, each term as the
// law's AddTerms writes it. For j < i the stored direction is that of (j, i)
// and is negated.
template <class Law>
Force3 SumForces(const World& world, GravonIndex i, const Plan& plan, const Workspace& ws) {
    Sums s;
    const Extended80* value = ws.value[i];
    const std::int16_t* pairOf = plan.pairOf[i];
    for (int m = 0; m < plan.presentCount; ++m) {
        const GravonIndex j = plan.present[m];
        if (j == i) continue;
        const int p = pairOf[j];
        Extended80 dx = ws.direction[0][p], dy = ws.direction[1][p], dz = ws.direction[2][p];
        if (j < i) {
            dx = -dx;
            dy = -dy;
            dz = -dz;
        }
        Law::AddTerms(s, dx, dy, dz, world.A[j], world.B[j], value[j], ws.logR[p]);
    }
    return {{s.x, s.y, s.z}};
}

// exp and log calls of a phase, the measure of its work.
template <class Law>
int PhaseCalls(const Plan& plan) {
    return Law::kCallsPerPair * plan.pairCount + Law::kCallsPerJob * plan.jobCount +
           Law::kCallsPerSource * plan.sourceCount;
}

int PhaseCalls(const Plan& plan, ForceLaw law) {
    return VisitLaw(law, [&](auto traits) { return PhaseCalls<decltype(traits)>(plan); });
}

// About this many exp and log calls per chunk (a few microseconds): small
// enough that a member held up for a while costs the others one chunk, large
// enough that taking chunks is a small part of the work.
constexpr int kChunkCalls = 64;

// The lists handed out in chunks, each with its counter: pairs and sources
// in the first stage, jobs in the second, movers in the third.
enum List { kPairs = 0, kSources = 1, kJobs = 2, kMovers = 3, kLists = 4 };

// A mover's sums and updates cost about as much as a few calls.
constexpr int kMoverChunk = 2;

// One phase of the engine on one or more members of the team. The members
// meet between the three stages, each of which reads what the one before it
// wrote:
//   1. per pair, then per source (PES): chunks of pairs and of sources;
//   2. per ordered pair: chunks of jobs;
//   3. per mover, the sums over its sources and its axis updates: chunks of
//      movers.
// Each member tests its own thread's flags.
class PhaseWork {
public:
    PhaseWork(World& world, const StepSettings& settings, const Phase& phase, const Plan& plan,
              Workspace& ws, const EngineTeam& team, int members)
        : world_(world),
          law_(settings.law),
          cooling_(CoolingFactor(settings.cool)),
          axes_(AxisCount(phase)),
          plan_(plan),
          ws_(ws),
          team_(members > 1 ? team.team : nullptr),
          hook_(team.hook),
          hookContext_(team.hookContext),
          chunked_(members > 1 || team.hook != nullptr),
          members_(members),
          counters_(chunked_ ? std::make_unique<Counter[]>(kLists * members) : nullptr) {}

    void operator()(int member) {
        VisitLaw(law_, [&](auto traits) { Member<decltype(traits)>(member); });
    }

    bool Faulted() const { return faulted_.load(std::memory_order_relaxed); }

private:
    template <class Law>
    void Member(int member) {
        ClearFaults();
        const int pairChunk = std::max(1, kChunkCalls / Law::kCallsPerPair);
        ForChunks(member, kPairs, plan_.pairCount, pairChunk,
                  [&](Range pairs) { PairValues<Law>(world_, plan_, ws_, pairs); });
        if constexpr (Law::kSourceFactors) {
            const int sourceChunk = std::max(1, kChunkCalls / Law::kCallsPerSource);
            ForChunks(member, kSources, plan_.sourceCount, sourceChunk,
                      [&](Range sources) { SourceFactors(world_, plan_, ws_, sources); });
        }
        Sync();
        const int jobChunk = std::max(1, kChunkCalls / Law::kCallsPerJob);
        ForChunks(member, kJobs, plan_.jobCount, jobChunk,
                  [&](Range jobs) { Law::Values(world_, plan_, ws_, jobs); });
        Sync();
        // Forces read X, Y, Z only, which the axis updates leave alone.
        ForChunks(member, kMovers, plan_.moverCount, kMoverChunk, [&](Range movers) {
            for (int m = movers.begin; m < movers.end; ++m) {
                const GravonIndex i = plan_.movers[m];
                const Force3 force = SumForces<Law>(world_, i, plan_, ws_);
                for (int a = 0; a < axes_; ++a) {
                    AxisUpdate<NoChecks>(world_, i, a, force.axis[a], cooling_);
                }
            }
        });
        if (FaultRaised()) faulted_.store(true, std::memory_order_relaxed);
    }

    // Calls work(range) for chunks of `size` of the count items, each chunk
    // on the member that takes it first: the chunks are cut into one part per
    // member, and a member takes from its own part, then from the parts after
    // it. Alone, the whole list in one call. The chunks' data is published by
    // the meetings between stages, so the counters need no ordering of their
    // own.
    template <class Work>
    void ForChunks(int member, List list, int count, int size, Work&& work) {
        if (!chunked_) {
            work(Range{0, count});
            return;
        }
        const long chunks = (count + size - 1) / size;
        for (int k = 0; k < members_; ++k) {
            const int owner = (member + k) % members_;
            const int begin = static_cast<int>(chunks * owner / members_);
            const int end = static_cast<int>(chunks * (owner + 1) / members_);
            std::atomic<int>& taken = counters_[list * members_ + owner].taken;
            for (;;) {
                const int chunk = begin + taken.fetch_add(1, std::memory_order_relaxed);
                if (chunk >= end) break;
                if (hook_ != nullptr) hook_(hookContext_, member, list, chunk);
                work(Range{chunk * size, std::min(count, (chunk + 1) * size)});
            }
        }
    }

    void Sync() {
        if (team_ != nullptr) team_->Sync();
    }

    // Chunks taken from one member's part of one list, on a cache line of its
    // own: its member takes from it while the others take from theirs.
    struct alignas(64) Counter {
        std::atomic<int> taken{0};
    };

    World& world_;
    const ForceLaw law_;
    const Extended80 cooling_;
    const int axes_;
    const Plan& plan_;
    Workspace& ws_;
    WorkerTeam* const team_;
    const ChunkHook hook_;
    void* const hookContext_;
    const bool chunked_;
    const int members_;
    const std::unique_ptr<Counter[]> counters_;  // [list * members + owner]
    std::atomic<bool> faulted_{false};
};

}  // namespace

bool EnginePhase(Workspace& ws, const EngineTeam& team, World& world, const StepSettings& settings,
                 const Phase& phase) {
    Plan& plan = ws.plans[phase.plan];
    if (!PlanFits(plan, world)) MakePlan(world, phase, plan);
    int members = 1;
    if (team.team != nullptr) {
        const int calls = PhaseCalls(plan, settings.law);
        const int worth = team.minimumShare > 0 ? calls / team.minimumShare : calls;
        members = std::clamp(worth, 1, team.team->Threads());
    }
    PhaseWork work(world, settings, phase, plan, ws, team, members);
    if (members > 1) {
        team.team->Run(members, work);
    } else {
        work(0);
    }
    return work.Faulted();
}

}  // namespace korvelan
