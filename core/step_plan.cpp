// SPDX-License-Identifier: MIT
#include "core/step_plan.h"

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

}  // namespace korvelan
