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
// stages of chunks of about the same work. Each list is cut into one part per
// member, a member's part holding the gravons it moves and their pairs, and
// each member takes the chunks of its own part first, then those left in the
// others'. So a core the host takes away for a while holds up the step by the
// chunk it holds, not by a fixed share, and while no core is held up what a
// member reads in a later stage it mostly wrote itself. Each value is still
// computed whole by one thread and each sum runs over its sources in slot
// order, so the bits depend neither on the number of threads nor on who took
// which chunk.
#include "core/step_kernels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/fault_flags.h"
#include "core/law_traits.h"
#include "core/worker_team.h"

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
    for (int p = pairs.begin; p < pairs.end; ++p) ws.pair[p].logR = std::log(ws.r[p]);
    for (int p = pairs.begin; p < pairs.end; ++p) ws.argument[p] = -2.0L * ws.pair[p].logR;
    for (int p = pairs.begin; p < pairs.end; ++p) {
        const Extended80 rMinus2 = std::exp(ws.argument[p]);
        ws.rMinus2[p] = rMinus2;
        const GravonIndex i = plan.low[p], j = plan.high[p];
        const Extended80 r = ws.r[p];
        const Extended80 ux = (world.X[i] - world.X[j]) / r;
        const Extended80 uy = (world.Y[i] - world.Y[j]) / r;
        const Extended80 uz = (world.Z[i] - world.Z[j]) / r;
        if constexpr (Law::kScaledDirection) {
            ws.pair[p].direction[0] = rMinus2 * ux;
            ws.pair[p].direction[1] = rMinus2 * uy;
            ws.pair[p].direction[2] = rMinus2 * uz;
        } else {
            ws.pair[p].direction[0] = ux;
            ws.pair[p].direction[1] = uy;
            ws.pair[p].direction[2] = uz;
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
//
// A mover's pairs lie scattered through the pair list, and on a team some of
// them were computed on another core. Their lines are asked for all at once
// before the sums, which wait for each in turn; fetched one by one as the sums
// reach them, they made this stage take as long on two threads as on one.
template <class Law>
Force3 SumForces(const World& world, GravonIndex i, const Plan& plan, const Workspace& ws) {
    Sums s;
    const Extended80* value = ws.value[i];
    const std::int16_t* pairOf = plan.pairOf[i];
    for (int m = 0; m < plan.presentCount; ++m) {
        const GravonIndex j = plan.present[m];
        if (j != i) __builtin_prefetch(&ws.pair[pairOf[j]]);
    }
    for (int m = 0; m < plan.presentCount; ++m) {
        const GravonIndex j = plan.present[m];
        if (j == i) continue;
        const Workspace::Read& pair = ws.pair[pairOf[j]];
        Extended80 dx = pair.direction[0], dy = pair.direction[1], dz = pair.direction[2];
        if (j < i) {
            dx = -dx;
            dy = -dy;
            dz = -dz;
        }
        Law::AddTerms(s, dx, dy, dz, world.A[j], world.B[j], value[j], pair.logR);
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

bool SourceFactors(ForceLaw law) {
    return VisitLaw(law, [](auto traits) { return decltype(traits)::kSourceFactors; });
}

// About this many exp and log calls per chunk (a few microseconds): small
// enough that a member held up for a while costs the others one chunk, large
// enough that taking chunks is a small part of the work.
constexpr int kChunkCalls = 64;

// The lists handed out in chunks: pairs and sources in the first stage, jobs
// in the second, movers in the third.
enum List { kPairs = 0, kSources = 1, kJobs = 2, kMovers = 3 };

// A mover's sums and updates cost about as much as a few calls.
constexpr int kMoverChunk = 2;

// A stage's chunks: its lists' parts, one after the other, each cut into
// chunks of its size.
struct Layout {
    static constexpr int kMaxParts = kMaxMembers + 1;  // the members' parts and the sources
    static_assert(kMaxParts <= WorkerTeam::kMaxParts);

    List list[kMaxParts];
    Range items[kMaxParts];
    int size[kMaxParts];
    int bounds[kMaxParts + 1] = {0};
    int parts = 0;

    void Add(List of, Range part, int chunkSize) {
        list[parts] = of;
        items[parts] = part;
        size[parts] = chunkSize;
        bounds[parts + 1] = bounds[parts] + (part.end - part.begin + chunkSize - 1) / chunkSize;
        ++parts;
    }

    // The list and the items of a chunk.
    std::pair<List, Range> Chunk(int chunk) const {
        const int k = static_cast<int>(std::upper_bound(bounds + 1, bounds + parts + 1, chunk) -
                                       (bounds + 1));
        const int first = items[k].begin + (chunk - bounds[k]) * size[k];
        return {list[k], Range{first, std::min(items[k].end, first + size[k])}};
    }
};

// One phase of the engine, on the calling thread or on it and the team, in
// three stages, each of which reads what the one before it wrote:
//   1. per pair, then per source (PES): chunks of pairs and of sources;
//   2. per ordered pair: chunks of jobs;
//   3. per mover, the sums over its sources and its axis updates: chunks of
//      movers.
// Each list is cut into the plan's parts, one per member, so that while no
// core is held up each member works on the same gravons in every stage. A plan
// by whole movers has one stage instead: chunks of movers, each with its own
// pairs and jobs.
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
          members_(members) {}

    // True when a fault flag was raised on any thread.
    bool Run() {
        return VisitLaw(law_, [&](auto traits) { return Stages<decltype(traits)>(); });
    }

private:
    template <class Law>
    bool Stages() {
        ClearFaults();
        const int pairChunk = std::max(1, kChunkCalls / Law::kCallsPerPair);
        const int jobChunk = std::max(1, kChunkCalls / Law::kCallsPerJob);
        auto first = [&](List list, Range items) {
            if (list == kPairs) {
                PairValues<Law>(world_, plan_, ws_, items);
            } else if constexpr (Law::kSourceFactors) {
                SourceFactors(world_, plan_, ws_, items);
            }
        };
        auto second = [&](List, Range jobs) { Law::Values(world_, plan_, ws_, jobs); };
        // Forces read X, Y, Z only, which the axis updates leave alone.
        auto move = [&](GravonIndex i) {
            const Force3 force = SumForces<Law>(world_, i, plan_, ws_);
            for (int a = 0; a < axes_; ++a) {
                AxisUpdate<NoChecks>(world_, i, a, force.axis[a], cooling_);
            }
        };
        auto third = [&](List, Range movers) {
            for (int m = movers.begin; m < movers.end; ++m) move(plan_.movers[m]);
        };
        if (team_ == nullptr && hook_ == nullptr) {
            first(kPairs, Range{0, plan_.pairCount});
            if (Law::kSourceFactors) first(kSources, Range{0, plan_.sourceCount});
            second(kJobs, Range{0, plan_.jobCount});
            third(kMovers, Range{0, plan_.moverCount});
            return FaultRaised();
        }
        if constexpr (!Law::kSourceFactors) {
            if (plan_.wholeMovers) return WholeMovers<Law>(move);
        }
        Layout pairs, jobs, movers;
        for (int k = 0; k < members_; ++k) {
            pairs.Add(kPairs, {plan_.pairPart[k], plan_.pairPart[k + 1]}, pairChunk);
            jobs.Add(kJobs, {plan_.jobPart[k], plan_.jobPart[k + 1]}, jobChunk);
            movers.Add(kMovers, {plan_.moverPart[k], plan_.moverPart[k + 1]}, kMoverChunk);
        }
        if constexpr (Law::kSourceFactors) {
            pairs.Add(kSources, {0, plan_.sourceCount},
                      std::max(1, kChunkCalls / Law::kCallsPerSource));
        }
        bool raised = RunStage(pairs, first);
        raised = RunStage(jobs, second) || raised;
        raised = RunStage(movers, third) || raised;
        return FaultRaised() || raised;
    }

    // One stage: each mover computes its own pairs and jobs, then its sums and
    // updates. No piece reads what another writes.
    template <class Law, class Move>
    bool WholeMovers(Move& move) {
        auto whole = [&](List, Range movers) {
            for (int m = movers.begin; m < movers.end; ++m) {
                const Range own{plan_.moverPairs[m], plan_.moverPairs[m + 1]};
                PairValues<Law>(world_, plan_, ws_, own);
                Law::Values(world_, plan_, ws_, own);
                move(plan_.movers[m]);
            }
        };
        Layout movers;
        for (int k = 0; k < members_; ++k) {
            movers.Add(kMovers, {plan_.moverPart[k], plan_.moverPart[k + 1]}, 1);
        }
        const bool raised = RunStage(movers, whole);
        return FaultRaised() || raised;
    }

    // True when a worker raised a flag.
    template <class Work>
    bool RunStage(const Layout& layout, Work& work) {
        auto chunk = [&](int member, int index) {
            const auto [list, items] = layout.Chunk(index);
            if (hook_ != nullptr) hook_(hookContext_, member, list, items.begin);
            work(list, items);
        };
        if (team_ == nullptr) {
            for (int index = 0; index < layout.bounds[layout.parts]; ++index) chunk(0, index);
            return false;
        }
        return team_->Run({layout.bounds, layout.parts, members_}, chunk);
    }

    World& world_;
    const ForceLaw law_;
    const Extended80 cooling_;
    const int axes_;
    const Plan& plan_;
    Workspace& ws_;
    WorkerTeam* const team_;
    const ChunkHook hook_;
    void* const hookContext_;
    const int members_;
};

}  // namespace

bool EnginePhase(Workspace& ws, const EngineTeam& team, World& world, const StepSettings& settings,
                 const Phase& phase) {
    Plan& plan = ws.plans[phase.plan];
    if (!PlanFits(plan, world)) MakePlan(world, phase, plan.made ? plan.members : 1, false, plan);
    int members = 1;
    if (team.team != nullptr) {
        const int calls = PhaseCalls(plan, settings.law);
        const int worth = team.minimumShare > 0 ? calls / team.minimumShare : calls;
        members = std::clamp(worth, 1, std::min(team.team->Threads(), kMaxMembers));
    }
    // The work the phase has does not depend on how it is cut into parts, but
    // for the few pairs that whole movers compute twice.
    const bool whole = members > 1 && !SourceFactors(settings.law) && WholeMoversPay(plan);
    if (plan.members != members || plan.wholeMovers != whole) {
        MakePlan(world, phase, members, whole, plan);
    }
    return PhaseWork(world, settings, phase, plan, ws, team, members).Run();
}

}  // namespace korvelan
