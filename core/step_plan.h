// SPDX-License-Identifier: MIT
// The engine's plan of a phase (which pairs, ordered pairs and sources it
// computes) and the workspace its values live in. One workspace per engine.
#pragma once

#include <cstdint>

#include "core/extended.h"
#include "core/step_phases.h"
#include "core/world.h"

namespace korvelan {

inline constexpr int kMaxPairs = GravonCount * (GravonCount - 1) / 2;

// A phase splits its work over at most one member of the team per gravon.
inline constexpr int kMaxMembers = GravonCount;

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

    // A phase that moves few of the gravons, on a team: each mover is one
    // piece of work, with a pair and a job of its own for every other present
    // gravon (pairs and jobs moverPairs[m] .. moverPairs[m + 1] - 1, job k for
    // pair k). The pieces then read nothing that another one writes, and the
    // phase needs one stage instead of three. A pair of two movers is
    // computed in the block of each, so only a phase with few movers is cut
    // this way.
    bool wholeMovers;
    int moverPairs[GravonCount + 1];

    // The pairs, jobs and movers in one part per member of the team, part k
    // from item part[k] to part[k + 1]. Mover parts are runs of slots; a pair
    // belongs to the part of a mover of it, a job to its target's. So, while
    // each member works its own part, what a member reads in a later stage it
    // mostly wrote itself, and it stays in its core's cache.
    int members;
    int pairPart[kMaxMembers + 1];
    int jobPart[kMaxMembers + 1];
    int moverPart[kMaxMembers + 1];
};

// About 320 KB, reused by every step of its engine.
struct Workspace {
    Plan plans[kPlans];

    // Per pair of the phase's plan.
    Extended80 r[kMaxPairs];
    Extended80 argument[kMaxPairs];
    Extended80 rMinus2[kMaxPairs];  // Power(r, -2)
    // What the sums of both gravons of a pair read, on a cache line of its
    // own: a pair computed on one core and read on another moves one line.
    struct alignas(64) Read {
        Extended80 direction[kAxes];  // E, PE: Power(r, -2) * u; PES: u
        Extended80 logR;
    };
    Read pair[kMaxPairs];

    Extended80 value[GravonCount + 1][GravonCount + 1];  // [target][source]

    // Per source, PES: the factors of B.
    Extended80 c0[GravonCount + 1];    // 0.1029 / B
    Extended80 c1[GravonCount + 1];    // 1.029 / B
    Extended80 c205[GravonCount + 1];  // 205.8 / B
    Extended80 logC0[GravonCount + 1];
    Extended80 argC0[GravonCount + 1];
    Extended80 invC0[GravonCount + 1];  // Power(0.1029 / B, -1)
};

// Items [begin, end) of one of a plan's lists.
struct Range {
    int begin;
    int end;
};

// True when the plan was made from this world's presence and B.
bool PlanFits(const Plan& plan, const World& world);

// The plan of the phase, in parts for 1 <= members <= kMaxMembers, by whole
// movers or not.
void MakePlan(const World& world, const Phase& phase, int members, bool wholeMovers, Plan& plan);

// True when whole movers would compute few pairs twice (at most one in nine):
// a phase that moves a few of the gravons. They pay only on a team, where they
// save the stages between, and for a law without factors per source, which
// would need a stage before them.
bool WholeMoversPay(const Plan& plan);

}  // namespace korvelan
