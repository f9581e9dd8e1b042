// SPDX-License-Identifier: MIT
// The time step, annihilation and the world's share of a run-loop pass.
//
// Two steps live here. ReferenceStep evaluates the laws literally through
// ForceX/Y/Z: for every term it recomputes the distance and every power, some of
// them several times. Step computes each value the laws need once: per pair of
// gravons the distance, its logarithm, r^-2 and the direction (the reverse
// direction is its exact negative); per ordered pair what depends on the
// source's B (once per pair when both B are equal); per source the factors of
// its B. Which pairs and sources a phase has is worked out again only when
// presence or some B changes. The operations and their order within each term
// are those of the literal terms, and every sum runs over the sources in slot
// order, so the results are the same bits.
//
// The engine spreads a phase's pair values and force sums over worker threads
// when the phase is large enough to pay. Each value is still computed whole by
// one thread and each sum runs over its sources in slot order, so the bits do
// not depend on the number of threads.
//
// Faults: each phase clears the flags once, runs, and tests them once, on every
// thread it ran on. When a flag is up the phase's Next arrays are restored and
// the phase is replayed literally on the calling thread with a test per term,
// which throws at the first faulting term and leaves the world exactly as that
// evaluation does.
#include "core/step.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/centre_of_mass.h"
#include "core/fault.h"
#include "core/worker_team.h"

namespace korvelan {

namespace {

using constants::k0_1029;
using constants::k1_029;
using constants::k205_8;
using constants::kMinus0_637;

constexpr int kMaxPairs = GravonCount * (GravonCount - 1) / 2;
constexpr int kAxes = 3;

// The slots a phase moves and the axes it moves them along; each phase keeps
// its own plan of the engine's work.
struct Phase {
    GravonIndex first;
    GravonIndex last;
    bool xOnly;
    int plan;
};

constexpr Phase kAllGravons{1, GravonCount, false, 0};
constexpr Phase kFree{1, GravonCount - 8, false, 1};                 // Blockade: 1..40
constexpr Phase kAlongX{GravonCount - 7, GravonCount - 4, true, 2};  // Blockade: 41..44
constexpr int kPlans = 3;

bool Moves(const World& world, const Phase& phase, GravonIndex i) {
    return world.Present[i] != 0 && i >= phase.first && i <= phase.last;
}

// ---------------------------------------------------------------------------
// The axis update, shared by every path: a := force Dt; NextV := f NextV + a;
// NextX := NextX + NextV Dt, with the velocity just computed.

static_assert(static_cast<int>(Axis::X) == 0 && static_cast<int>(Axis::Z) == 2,
              "axes index kAxisFields");

template <class Check>
void AxisUpdate(Extended80 force, Extended80 dt, Extended80 cooling, Extended80& nextV,
                Extended80& nextX) {
    const Extended80 a = force * dt;
    Check::After(a);
    const Extended80 v = cooling * nextV + a;
    Check::After(v);
    nextV = v;
    const Extended80 x = nextX + v * dt;
    Check::After(x);
    nextX = x;
}

template <class Check>
void AxisUpdate(World& world, GravonIndex i, int axis, Extended80 force, Extended80 cooling) {
    const AxisFields& fields = kAxisFields[axis];
    AxisUpdate<Check>(force, world.Dt, cooling, (world.*fields.nextVelocity)[i],
                      (world.*fields.nextPosition)[i]);
}

int AxisCount(const Phase& phase) {
    return phase.xOnly ? 1 : kAxes;
}

// ---------------------------------------------------------------------------
// Literal evaluation: the reference, and the replay of a faulting phase.

template <class Check>
void LiteralPhase(World& world, const StepSettings& settings, const Phase& phase) {
    const Extended80 cooling = CoolingFactor(settings.cool);
    for (GravonIndex i = phase.first; i <= phase.last; ++i) {
        if (world.Present[i] == 0) continue;
        for (int a = 0; a < AxisCount(phase); ++a) {
            const Extended80 force =
                SumSourceTerms<Check>(world, settings.law, i, static_cast<Axis>(a));
            AxisUpdate<Check>(world, i, a, force, cooling);
        }
    }
}

// Throws at the first fault. Only run after the fast path has raised a flag.
void CheckedPhase(World& world, const StepSettings& settings, const Phase& phase) {
    ClearFaults();
    LiteralPhase<CheckEach>(world, settings, phase);
}

// ---------------------------------------------------------------------------
// The engine.

// One ordered-pair value to compute: the part of source j's term on target i
// that depends on r and on B[j] alone,
//   E: exp(-B / r);  PE: Power(r, B / r);  PES: G * Power(rho, e).
// When both gravons of a pair move and their B are the same bits, the pair's
// two directions share it ("both").
struct Job {
    int pair;
    GravonIndex target;
    GravonIndex source;
    bool both;
};

// Library calls are made over short arrays of arguments already in memory.
constexpr int kChunk = 64;

// Which pairs and jobs a phase has depends only on which slots are present and
// on the bits of their B, which change only when the user edits the world or
// gravons annihilate; so the plan is made again only then.
struct Plan {
    // What the plan was made from.
    bool made = false;
    bool wasPresent[GravonCount + 1];
    Extended80 b[GravonCount + 1];

    // Present gravons in slot order: the sources of every force.
    GravonIndex present[GravonCount];
    int presentCount;

    // The present gravons the phase moves, in slot order.
    GravonIndex movers[GravonCount];
    int moverCount;

    // Unordered pairs {low, high} with at least one moving gravon. For the
    // ordered pair (i, j) the direction u is the stored one when i < j, else its
    // negative: (X[j] - X[i]) / r is exactly -((X[i] - X[j]) / r).
    std::int16_t pairOf[GravonCount + 1][GravonCount + 1];
    int pairCount;
    GravonIndex low[kMaxPairs], high[kMaxPairs];

    Job jobs[2 * kMaxPairs];
    int jobCount;

    // Sources that act on a moving gravon, in slot order (PES: their factors of B).
    GravonIndex sources[GravonCount];
    int sourceCount;
};

struct Workspace {
    Plan plans[kPlans];

    // Per pair of the phase's plan.
    Extended80 r[kMaxPairs];
    Extended80 logR[kMaxPairs];
    Extended80 argument[kMaxPairs];
    Extended80 rMinus2[kMaxPairs];  // Power(r, -2)
    // E, PE: Power(r, -2) * u; PES: u.
    Extended80 direction[kAxes][kMaxPairs];

    Extended80 value[GravonCount + 1][GravonCount + 1];  // [target][source]

    // Per source, PES: the factors of B.
    Extended80 c0[GravonCount + 1];    // 0.1029 / B
    Extended80 c1[GravonCount + 1];    // 1.029 / B
    Extended80 c205[GravonCount + 1];  // 205.8 / B
    Extended80 logC0[GravonCount + 1];
    Extended80 argC0[GravonCount + 1];
    Extended80 invC0[GravonCount + 1];  // Power(0.1029 / B, -1)
};

// The program has one world and one step at a time; the workspace (about
// 320 KB) is reused by every step instead of living on the stack.
Workspace& TheWorkspace() {
    static Workspace workspace;
    return workspace;
}

bool PlanFits(const Plan& plan, const World& world) {
    if (!plan.made) return false;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        const bool present = world.Present[k] != 0;
        if (present != plan.wasPresent[k]) return false;
        if (present && !SameBits(world.B[k], plan.b[k])) return false;
    }
    return true;
}

void MakePlan(const World& world, const Phase& phase, Plan& plan) {
    bool isSource[GravonCount + 1] = {};
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        plan.wasPresent[k] = world.Present[k] != 0;
        plan.b[k] = world.B[k];
    }
    plan.made = true;
    plan.presentCount = 0;
    plan.moverCount = 0;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (world.Present[k] == 0) continue;
        plan.present[plan.presentCount++] = k;
        if (Moves(world, phase, k)) plan.movers[plan.moverCount++] = k;
    }
    plan.pairCount = 0;
    plan.jobCount = 0;
    for (int m = 0; m < plan.presentCount; ++m) {
        const GravonIndex a = plan.present[m];
        const bool aMoves = Moves(world, phase, a);
        for (int n = m + 1; n < plan.presentCount; ++n) {
            const GravonIndex b = plan.present[n];
            const bool bMoves = Moves(world, phase, b);
            if (!aMoves && !bMoves) continue;
            const int p = plan.pairCount++;
            plan.pairOf[a][b] = plan.pairOf[b][a] = static_cast<std::int16_t>(p);
            plan.low[p] = a;
            plan.high[p] = b;
            if (aMoves && bMoves && SameBits(world.B[a], world.B[b])) {
                plan.jobs[plan.jobCount++] = {p, a, b, true};
                isSource[a] = isSource[b] = true;
                continue;
            }
            if (aMoves) {
                plan.jobs[plan.jobCount++] = {p, a, b, false};
                isSource[b] = true;
            }
            if (bMoves) {
                plan.jobs[plan.jobCount++] = {p, b, a, false};
                isSource[a] = true;
            }
        }
    }
    plan.sourceCount = 0;
    for (int m = 0; m < plan.presentCount; ++m) {
        if (isSource[plan.present[m]]) plan.sources[plan.sourceCount++] = plan.present[m];
    }
}

// A share of a list: items [begin, end).
struct Range {
    int begin;
    int end;
};

// Share `share` of `shares` equal, contiguous parts of count items.
Range ShareOf(int count, int share, int shares) {
    return {count * share / shares, count * (share + 1) / shares};
}

// An 80-bit store costs several times a load or an operation, so each value
// is stored once: r first, and the direction only once r^-2 is known, from the
// differences computed again. Its divisions then run while the next exp does.
void PairValues(const World& world, ForceLaw law, const Plan& plan, Workspace& ws, Range pairs) {
    for (int p = pairs.begin; p < pairs.end; ++p) {
        const GravonIndex i = plan.low[p], j = plan.high[p];
        const Extended80 dx = world.X[i] - world.X[j];
        const Extended80 dy = world.Y[i] - world.Y[j];
        const Extended80 dz = world.Z[i] - world.Z[j];
        ws.r[p] = std::sqrt((dx * dx + dy * dy) + dz * dz);
    }
    for (int p = pairs.begin; p < pairs.end; ++p) ws.logR[p] = std::log(ws.r[p]);
    for (int p = pairs.begin; p < pairs.end; ++p) ws.argument[p] = -2.0L * ws.logR[p];
    const bool scaled = law != ForceLaw::PES;
    for (int p = pairs.begin; p < pairs.end; ++p) {
        const Extended80 rMinus2 = std::exp(ws.argument[p]);
        ws.rMinus2[p] = rMinus2;
        const GravonIndex i = plan.low[p], j = plan.high[p];
        const Extended80 r = ws.r[p];
        const Extended80 ux = (world.X[i] - world.X[j]) / r;
        const Extended80 uy = (world.Y[i] - world.Y[j]) / r;
        const Extended80 uz = (world.Z[i] - world.Z[j]) / r;
        if (scaled) {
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

// value(target, source) := exp(argument[k]) for every job of a chunk.
void ExpIntoValues(Workspace& ws, const Job* job, int count, const Extended80* argument) {
    for (int k = 0; k < count; ++k) {
        Extended80& value = ws.value[job[k].target][job[k].source];
        value = std::exp(argument[k]);
        if (job[k].both) ws.value[job[k].source][job[k].target] = value;
    }
}

// E: exp(-B / r)
void ValuesE(const World& world, const Plan& plan, Workspace& ws, Range jobs) {
    for (int start = jobs.begin; start < jobs.end; start += kChunk) {
        const Job* job = plan.jobs + start;
        const int count = std::min(kChunk, jobs.end - start);
        Extended80 argument[kChunk];
        for (int k = 0; k < count; ++k) {
            argument[k] = -world.B[job[k].source] / ws.r[job[k].pair];
        }
        ExpIntoValues(ws, job, count, argument);
    }
}

// PE: Power(r, B / r)
void ValuesPE(const World& world, const Plan& plan, Workspace& ws, Range jobs) {
    for (int start = jobs.begin; start < jobs.end; start += kChunk) {
        const Job* job = plan.jobs + start;
        const int count = std::min(kChunk, jobs.end - start);
        Extended80 argument[kChunk];
        for (int k = 0; k < count; ++k) {
            const int p = job[k].pair;
            argument[k] = (world.B[job[k].source] / ws.r[p]) * ws.logR[p];
        }
        ExpIntoValues(ws, job, count, argument);
    }
}

// PES, with rho = (1.029 / B) r and sigma = (0.1029 / B) r:
//   P = (((0.1029 / B)^-1 r^-2) (2.5 - rho^20)) (1 - ln rho)
//   Q = (rho^18 (205.8 / B)) ln rho,  G = -0.637 (P - Q)
//   e = (2.5 - rho^20) sigma^-1,  value = G rho^e
void ValuesPES(const Plan& plan, Workspace& ws, Range jobs) {
    for (int start = jobs.begin; start < jobs.end; start += kChunk) {
        const Job* job = plan.jobs + start;
        const int count = std::min(kChunk, jobs.end - start);
        Extended80 rho[kChunk], sigma[kChunk], logRho[kChunk], logSigma[kChunk];
        Extended80 argument20[kChunk], argument18[kChunk], argumentSigma[kChunk];
        Extended80 rho20[kChunk], rho18[kChunk], sigmaInverse[kChunk];
        Extended80 g[kChunk], argumentE[kChunk], power[kChunk];
        for (int k = 0; k < count; ++k) {
            const GravonIndex j = job[k].source;
            const Extended80 r = ws.r[job[k].pair];
            rho[k] = ws.c1[j] * r;
            sigma[k] = ws.c0[j] * r;
        }
        for (int k = 0; k < count; ++k) logRho[k] = std::log(rho[k]);
        for (int k = 0; k < count; ++k) logSigma[k] = std::log(sigma[k]);
        for (int k = 0; k < count; ++k) {
            argument20[k] = 20.0L * logRho[k];
            argument18[k] = 18.0L * logRho[k];
            argumentSigma[k] = -1.0L * logSigma[k];
        }
        for (int k = 0; k < count; ++k) rho20[k] = std::exp(argument20[k]);
        for (int k = 0; k < count; ++k) rho18[k] = std::exp(argument18[k]);
        for (int k = 0; k < count; ++k) sigmaInverse[k] = std::exp(argumentSigma[k]);
        for (int k = 0; k < count; ++k) {
            const GravonIndex j = job[k].source;
            const Extended80 p =
                ((ws.invC0[j] * ws.rMinus2[job[k].pair]) * (2.5L - rho20[k])) * (1 - logRho[k]);
            const Extended80 q = (rho18[k] * ws.c205[j]) * logRho[k];
            g[k] = kMinus0_637 * (p - q);
            const Extended80 e = (2.5L - rho20[k]) * sigmaInverse[k];
            argumentE[k] = e * logRho[k];
        }
        for (int k = 0; k < count; ++k) power[k] = std::exp(argumentE[k]);
        for (int k = 0; k < count; ++k) {
            const Extended80 t = g[k] * power[k];
            ws.value[job[k].target][job[k].source] = t;
            if (job[k].both) ws.value[job[k].source][job[k].target] = t;
        }
    }
}

struct Force3 {
    Extended80 axis[kAxes];
};

// The sums over the sources in slot order, one per axis, as the laws write them:
//   E:   s -= (((r^-2 u) A) B) exp(-B / r)
//   PE:  s += ((((r^-2 u) A) B) Power(r, B / r)) (1 - ln r)
//   PES: s -= (u A) (G rho^e)
// For j < i the stored direction is that of (j, i) and is negated.
template <ForceLaw law>
Force3 SumForces(const World& world, GravonIndex i, const Plan& plan, const Workspace& ws) {
    Extended80 sx = 0, sy = 0, sz = 0;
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
        const Extended80 a = world.A[j];
        const Extended80 v = value[j];
        if constexpr (law == ForceLaw::E) {
            const Extended80 b = world.B[j];
            sx = sx - ((dx * a) * b) * v;
            sy = sy - ((dy * a) * b) * v;
            sz = sz - ((dz * a) * b) * v;
        } else if constexpr (law == ForceLaw::PE) {
            const Extended80 b = world.B[j];
            const Extended80 slope = 1 - ws.logR[p];
            sx = sx + (((dx * a) * b) * v) * slope;
            sy = sy + (((dy * a) * b) * v) * slope;
            sz = sz + (((dz * a) * b) * v) * slope;
        } else {
            sx = sx - (dx * a) * v;
            sy = sy - (dy * a) * v;
            sz = sz - (dz * a) * v;
        }
    }
    return {{sx, sy, sz}};
}

// exp and log calls of a phase, the measure of its work.
int PhaseCalls(const Plan& plan, ForceLaw law) {
    if (law == ForceLaw::PES) return 2 * plan.pairCount + 6 * plan.jobCount + 2 * plan.sourceCount;
    return 2 * plan.pairCount + plan.jobCount;
}

// The engine's threads: a team of `threads`, or none for one.
struct Threads {
    std::unique_ptr<WorkerTeam> team;
    int minimumShare = kMinimumThreadShare;
};

Threads& TheThreads() {
    static Threads threads;
    return threads;
}

// One phase of the engine, split into shares that run at once. Every value
// and every sum is computed in one share, by the same operations as alone;
// the shares meet between the three stages, each of which reads what the one
// before it wrote:
//   1. per pair and per source (PES), split by pair and by source;
//   2. per ordered pair, split by job;
//   3. per mover, the sums over its sources and its axis updates, split by mover.
// Each share tests its own thread's flags.
class PhaseWork {
public:
    PhaseWork(World& world, const StepSettings& settings, const Phase& phase, const Plan& plan,
              Workspace& ws, WorkerTeam* team, int shares)
        : world_(world),
          law_(settings.law),
          cooling_(CoolingFactor(settings.cool)),
          axes_(AxisCount(phase)),
          plan_(plan),
          ws_(ws),
          team_(team),
          shares_(shares) {}

    void operator()(int share) {
        switch (law_) {
            case ForceLaw::E:
                Share<ForceLaw::E>(share);
                break;
            case ForceLaw::PE:
                Share<ForceLaw::PE>(share);
                break;
            case ForceLaw::PES:
                Share<ForceLaw::PES>(share);
                break;
        }
    }

    bool Faulted() const { return faulted_.load(std::memory_order_relaxed); }

private:
    template <ForceLaw law>
    void Share(int share) {
        ClearFaults();
        PairValues(world_, law, plan_, ws_, ShareOf(plan_.pairCount, share, shares_));
        if constexpr (law == ForceLaw::PES) {
            SourceFactors(world_, plan_, ws_, ShareOf(plan_.sourceCount, share, shares_));
        }
        Sync();
        const Range jobs = ShareOf(plan_.jobCount, share, shares_);
        if constexpr (law == ForceLaw::E) ValuesE(world_, plan_, ws_, jobs);
        if constexpr (law == ForceLaw::PE) ValuesPE(world_, plan_, ws_, jobs);
        if constexpr (law == ForceLaw::PES) ValuesPES(plan_, ws_, jobs);
        Sync();
        // Forces read X, Y, Z only, which the axis updates leave alone.
        const Range movers = ShareOf(plan_.moverCount, share, shares_);
        for (int m = movers.begin; m < movers.end; ++m) {
            const GravonIndex i = plan_.movers[m];
            const Force3 force = SumForces<law>(world_, i, plan_, ws_);
            for (int a = 0; a < axes_; ++a) {
                AxisUpdate<NoChecks>(world_, i, a, force.axis[a], cooling_);
            }
        }
        if (FaultRaised()) faulted_.store(true, std::memory_order_relaxed);
    }

    void Sync() {
        if (team_ != nullptr) team_->Sync();
    }

    World& world_;
    const ForceLaw law_;
    const Extended80 cooling_;
    const int axes_;
    const Plan& plan_;
    Workspace& ws_;
    WorkerTeam* const team_;
    const int shares_;
    std::atomic<bool> faulted_{false};
};

// True when a fault flag was raised on any thread.
bool EnginePhase(World& world, const StepSettings& settings, const Phase& phase) {
    Workspace& ws = TheWorkspace();
    Plan& plan = ws.plans[phase.plan];
    if (!PlanFits(plan, world)) MakePlan(world, phase, plan);
    Threads& threads = TheThreads();
    WorkerTeam* const team = threads.team.get();
    int shares = 1;
    if (team != nullptr) {
        const int calls = PhaseCalls(plan, settings.law);
        const int worth = threads.minimumShare > 0 ? calls / threads.minimumShare : calls;
        shares = std::clamp(worth, 1, team->Threads());
    }
    PhaseWork work(world, settings, phase, plan, ws, shares > 1 ? team : nullptr, shares);
    if (shares > 1) {
        team->Run(shares, work);
    } else {
        work(0);
    }
    return work.Faulted();
}

// ---------------------------------------------------------------------------
// Phases and copies.

// The Next arrays of every axis, kept while a phase runs fast.
struct NextArrays {
    SlotArray position[kAxes], velocity[kAxes];
};

void SaveNext(const World& world, NextArrays& saved) {
    for (int a = 0; a < kAxes; ++a) {
        std::memcpy(saved.position[a], world.*kAxisFields[a].nextPosition, sizeof(SlotArray));
        std::memcpy(saved.velocity[a], world.*kAxisFields[a].nextVelocity, sizeof(SlotArray));
    }
}

void RestoreNext(World& world, const NextArrays& saved) {
    for (int a = 0; a < kAxes; ++a) {
        std::memcpy(world.*kAxisFields[a].nextPosition, saved.position[a], sizeof(SlotArray));
        std::memcpy(world.*kAxisFields[a].nextVelocity, saved.velocity[a], sizeof(SlotArray));
    }
}

// A phase run with the flags tested once: true when one was raised.
using FastPhase = bool (*)(World&, const StepSettings&, const Phase&);

bool LiteralFastPhase(World& world, const StepSettings& settings, const Phase& phase) {
    ClearFaults();
    LiteralPhase<NoChecks>(world, settings, phase);
    return FaultRaised();
}

// A position that is not a number (only a world file can hold one) raises no
// fault and spreads through the sums. Its sign bit would then depend on the
// engine negating a pair's shared direction where the literal term subtracts
// the other way round, so such a phase takes the literal path.
bool AnyPositionIsNaN(const World& world) {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (world.Present[k] == 0) continue;
        if (std::isnan(world.X[k]) || std::isnan(world.Y[k]) || std::isnan(world.Z[k])) return true;
    }
    return false;
}

// Runs a phase with one flag test; on a fault replays it term by term, which
// throws. A flag that the replay does not reproduce (the fast path never
// computes more than the literal one, so this is only a safeguard) leaves the
// replay's result, which is the literal one.
void GuardedPhase(World& world, const StepSettings& settings, const Phase& phase, FastPhase fast) {
    if (AnyPositionIsNaN(world)) fast = LiteralFastPhase;
    NextArrays saved;
    SaveNext(world, saved);
    if (!fast(world, settings, phase)) return;
    RestoreNext(world, saved);
    CheckedPhase(world, settings, phase);
}

// Current := next and Shown := next position, for the axes the phase moved.
void CopyBack(World& world, const Phase& phase) {
    for (GravonIndex i = phase.first; i <= phase.last; ++i) {
        if (world.Present[i] == 0) continue;
        for (int a = 0; a < AxisCount(phase); ++a) {
            const AxisFields& axis = kAxisFields[a];
            (world.*axis.position)[i] = (world.*axis.nextPosition)[i];
            (world.*axis.velocity)[i] = (world.*axis.nextVelocity)[i];
            (world.*axis.shown)[i] = (world.*axis.nextPosition)[i];
        }
    }
}

// Blockade off: everyone from the old positions. Blockade on: 1..40 first; then
// 41..44 along x, feeling 1..40 where they have just moved to; 45..48 stay.
void RunStep(World& world, const StepSettings& settings, FastPhase fast) {
    if (!settings.blockade) {
        GuardedPhase(world, settings, kAllGravons, fast);
        CopyBack(world, kAllGravons);
        return;
    }
    GuardedPhase(world, settings, kFree, fast);
    CopyBack(world, kFree);
    GuardedPhase(world, settings, kAlongX, fast);
    CopyBack(world, kAlongX);
}

bool Annihilates(const World& world, GravonIndex i, GravonIndex k) {
    if (i == k || world.Present[i] == 0 || world.Present[k] == 0) return false;
    if ((i + k) % 2 == 0) return false;  // one odd, one even
    if (std::fabs(world.A[i] - world.A[k]) != 0 || std::fabs(world.B[i] - world.B[k]) != 0) {
        return false;
    }
    const Extended80 d = world.AnnihilationDistance;
    return std::fabs(world.X[i] - world.X[k]) < d && std::fabs(world.Y[i] - world.Y[k]) < d &&
           std::fabs(world.Z[i] - world.Z[k]) < d;
}

}  // namespace

Extended80 CoolingFactor(bool cool) {
    return cool ? constants::kCool : 1.0L;
}

void ReferenceStep(World& world, const StepSettings& settings) {
    RunStep(world, settings, LiteralFastPhase);
}

void Step(World& world, const StepSettings& settings) {
    RunStep(world, settings, EnginePhase);
}

void SetStepThreads(int threads, int minimumShare) {
    Threads& engine = TheThreads();
    engine.minimumShare = minimumShare;
    if (threads <= 1) {
        engine.team.reset();
    } else if (engine.team == nullptr || engine.team->Threads() != threads) {
        engine.team.reset();
        engine.team = std::make_unique<WorkerTeam>(threads);
    }
}

void Annihilate(World& world) {
    if (world.AnnihilationOn == 0) return;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        for (GravonIndex i = 1; i <= GravonCount; ++i) {
            if (!Annihilates(world, i, k)) continue;
            world.Present[i] = 0;
            world.Present[k] = 0;
        }
    }
}

void RunPass(World& world, const PassSettings& settings, std::int32_t& count) {
    // The count wraps like the 32-bit counter it is instead of overflowing.
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
    Step(world, settings.step);
    UpdateLiveCentreOfMass(world, settings.listVelocities);
    Annihilate(world);
    world.StepCount = next;
    count = next;
}

void ClearVelocities(World& world) {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        world.V[k] = 0;
        world.U[k] = 0;
        world.W[k] = 0;
        world.NextV[k] = 0;
        world.NextU[k] = 0;
        world.NextW[k] = 0;
    }
}

}  // namespace korvelan
