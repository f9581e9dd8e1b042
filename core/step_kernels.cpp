// The engine's step computes each value the laws need once: per pair of
// gravons the distance, its logarithm, r^-2 and the direction (the reverse
// direction is its exact negative); per ordered pair what depends on the
// source's B (once per pair when both B are equal); per source the factors of
// its B. The operations and their order within each term are those of the
// literal terms, and every sum runs over the sources in slot order, so the
// results are the same bits as the literal step's.
//
// A phase large enough to pay is spread over the engine's worker team. Each
// value is still computed whole by one thread and each sum runs over its
// sources in slot order, so the bits do not depend on the number of threads.
#include "core/step_kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/fault.h"

namespace korvelan {

namespace {

using constants::k0_1029;
using constants::k1_029;
using constants::k205_8;
using constants::kMinus0_637;

// Library calls are made over short arrays of arguments already in memory.
constexpr int kChunk = 64;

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

}  // namespace

bool EnginePhase(Workspace& ws, WorkerTeam* team, int minimumShare, World& world,
                 const StepSettings& settings, const Phase& phase) {
    Plan& plan = ws.plans[phase.plan];
    if (!PlanFits(plan, world)) MakePlan(world, phase, plan);
    int shares = 1;
    if (team != nullptr) {
        const int calls = PhaseCalls(plan, settings.law);
        const int worth = minimumShare > 0 ? calls / minimumShare : calls;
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

}  // namespace korvelan
