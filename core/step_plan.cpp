// SPDX-License-Identifier: MIT
#include "core/step_plan.h"

#include <algorithm>
#include <iterator>

namespace korvelan {

bool PlanFits(const Plan& plan, const World& world) {
    if (!plan.made) return false;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        const bool present = world.Present[k] != 0;
        if (present != plan.wasPresent[k]) return false;
        if (present && !SameBits(world.B[k], plan.b[k])) return false;
    }
    return true;
}

bool WholeMoversPay(const Plan& plan) {
    const int twice = plan.moverCount * (plan.moverCount - 1) / 2;
    const int once = plan.moverCount * (plan.presentCount - 1) - twice;
    return 8 * twice <= once && once + twice <= kMaxPairs;
}

namespace {

// Each pair and each job once: a pair in the part of one of its movers, a job
// in its target's.
void SharedPairs(const World& world, const int part[], int members, Plan& plan, bool isSource[]) {
    // Unordered pairs with a mover, each in the part of one of its movers:
    // a pair across two parts goes to either as its slots' sum is even or odd,
    // so such pairs are shared out evenly.
    struct Pending {
        GravonIndex low, high;
        int part;
    };
    Pending pairs[kMaxPairs];
    int pending = 0;
    for (int m = 0; m < plan.presentCount; ++m) {
        const GravonIndex a = plan.present[m];
        for (int n = m + 1; n < plan.presentCount; ++n) {
            const GravonIndex b = plan.present[n];
            if (part[a] < 0 && part[b] < 0) continue;
            int home = part[a];
            if (home < 0 || (part[b] >= 0 && part[b] != home && (a + b) % 2 != 0)) home = part[b];
            pairs[pending++] = {a, b, home};
        }
    }
    int partOfPair[kMaxPairs];
    plan.pairCount = 0;
    for (int k = 0; k < members; ++k) {
        plan.pairPart[k] = plan.pairCount;
        for (int e = 0; e < pending; ++e) {
            if (pairs[e].part != k) continue;
            const int p = plan.pairCount++;
            const GravonIndex a = pairs[e].low, b = pairs[e].high;
            plan.pairOf[a][b] = plan.pairOf[b][a] = static_cast<std::int16_t>(p);
            plan.low[p] = a;
            plan.high[p] = b;
            partOfPair[p] = k;
        }
    }
    plan.pairPart[members] = plan.pairCount;

    // The ordered pairs, each in its target's part. When both gravons move and
    // their B are the same bits, one job serves both directions; its target is
    // the gravon in the pair's part.
    Job jobs[2 * kMaxPairs];
    int jobCount = 0;
    for (int p = 0; p < plan.pairCount; ++p) {
        const GravonIndex a = plan.low[p], b = plan.high[p];
        const bool aMoves = part[a] >= 0, bMoves = part[b] >= 0;
        if (aMoves && bMoves && SameBits(world.B[a], world.B[b])) {
            const GravonIndex target = part[a] == partOfPair[p] ? a : b;
            jobs[jobCount++] = {p, target, target == a ? b : a, true};
            isSource[a] = isSource[b] = true;
            continue;
        }
        if (aMoves) {
            jobs[jobCount++] = {p, a, b, false};
            isSource[b] = true;
        }
        if (bMoves) {
            jobs[jobCount++] = {p, b, a, false};
            isSource[a] = true;
        }
    }
    plan.jobCount = 0;
    for (int k = 0; k < members; ++k) {
        plan.jobPart[k] = plan.jobCount;
        for (int e = 0; e < jobCount; ++e) {
            if (part[jobs[e].target] == k) plan.jobs[plan.jobCount++] = jobs[e];
        }
    }
    plan.jobPart[members] = plan.jobCount;
}

// Each mover with its own pair and job for every other present gravon, in
// slot order; part k holds the blocks of its movers.
void PairsPerMover(Plan& plan, bool isSource[]) {
    plan.pairCount = 0;
    for (int m = 0; m < plan.moverCount; ++m) {
        const GravonIndex i = plan.movers[m];
        plan.moverPairs[m] = plan.pairCount;
        for (int n = 0; n < plan.presentCount; ++n) {
            const GravonIndex j = plan.present[n];
            if (j == i) continue;
            const int p = plan.pairCount++;
            plan.low[p] = std::min(i, j);
            plan.high[p] = std::max(i, j);
            plan.pairOf[i][j] = static_cast<std::int16_t>(p);
            plan.jobs[p] = {p, i, j, false};
            isSource[j] = true;
        }
    }
    plan.moverPairs[plan.moverCount] = plan.pairCount;
    plan.jobCount = plan.pairCount;
    for (int k = 0; k <= plan.members; ++k) {
        plan.pairPart[k] = plan.jobPart[k] = plan.moverPairs[plan.moverPart[k]];
    }
}

}  // namespace

void MakePlan(const World& world, const Phase& phase, int members, bool wholeMovers, Plan& plan) {
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        plan.wasPresent[k] = world.Present[k] != 0;
        plan.b[k] = world.B[k];
    }
    plan.made = true;
    plan.members = members;
    plan.presentCount = 0;
    plan.moverCount = 0;
    for (GravonIndex k = 1; k <= GravonCount; ++k) {
        if (world.Present[k] == 0) continue;
        plan.present[plan.presentCount++] = k;
        if (Moves(world, phase, k)) plan.movers[plan.moverCount++] = k;
    }

    // Each mover's part: runs of slots, as even as the movers allow (-1: the
    // gravon does not move).
    int part[GravonCount + 1];
    std::fill(std::begin(part), std::end(part), -1);
    for (int m = 0; m < plan.moverCount; ++m) part[plan.movers[m]] = m * members / plan.moverCount;
    for (int k = 0; k <= members; ++k) {
        plan.moverPart[k] = (k * plan.moverCount + members - 1) / members;
    }

    // Never more pairs than the lists hold, whatever the caller asked.
    plan.wholeMovers = wholeMovers && WholeMoversPay(plan);
    bool isSource[GravonCount + 1] = {};
    if (plan.wholeMovers) {
        PairsPerMover(plan, isSource);
    } else {
        SharedPairs(world, part, members, plan, isSource);
    }

    plan.sourceCount = 0;
    for (int m = 0; m < plan.presentCount; ++m) {
        if (isSource[plan.present[m]]) plan.sources[plan.sourceCount++] = plan.present[m];
    }
}

}  // namespace korvelan
