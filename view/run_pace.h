// SPDX-License-Identifier: MIT
// How the window's runs go in time: the pass rate the Speed menu asks for,
// the count Run Passes gives the next run, when Single Pass may step, and the
// display frame that passes faster than the screen share. Times are
// nanoseconds on one steady clock; the window reads the clock and waits.
#pragma once

#include <cstdint>

namespace korvelan {

// The count of passes a run was given, counted down as it makes them; each
// run loop has its own, a nested run's included.
class PassLimit {
public:
    // 0: the run goes on until Stop.
    explicit PassLimit(std::int32_t passes = 0) : left_(passes) {}
    // A pass is done: true when it was the last of the count.
    bool PassDone() { return left_ > 0 && --left_ == 0; }
    std::int32_t Left() const { return left_; }

private:
    std::int32_t left_;
};

class RunPace {
public:
    // A display frame: the screen is brought up to date at most once in it.
    static constexpr std::int64_t kFrameNs = 16'000'000;
    // A run that fell further behind its pace than this (a dialog held it,
    // the machine was busy) starts its pace anew instead of catching up in a
    // burst.
    static constexpr std::int64_t kMostBehindNs = 50'000'000;

    // Speed: passes per second, 0 at full speed.
    void SetPassesPerSecond(int passesPerSecond) { passesPerSecond_ = passesPerSecond; }
    int PassesPerSecond() const { return passesPerSecond_; }

    // Run Passes: the next run stops by itself after `passes` passes.
    void LimitNextRun(std::int32_t passes) { pendingLimit_ = passes; }

    // A run begins at `now`: its pace starts there, and it takes the count
    // Run Passes left for it, if any.
    PassLimit BeginRun(std::int64_t now);

    // After a pass at `now`: when the next pass is due. Due times follow one
    // another by whole periods, so that waits rounded to whole milliseconds
    // even out; at full speed the next pass is due at once.
    std::int64_t NextPassDue(std::int64_t now);

    // Milliseconds a wait for a due time takes, rounded up so that it never
    // ends early; 0 when it is due.
    static int WaitMs(std::int64_t due, std::int64_t now);

    // Single Pass and Run Passes step only a stopped world, never the picture.
    static bool MayStartPasses(bool stopped, bool imageMode) { return stopped && !imageMode; }

    // The screen was last brought up to date `sincePresentNs` ago (negative
    // when it never was): 0 when it may be now, otherwise the milliseconds
    // until the current frame ends.
    static int PresentDelayMs(std::int64_t sincePresentNs);

private:
    int passesPerSecond_ = 0;
    std::int32_t pendingLimit_ = 0;
    std::int64_t nextPassAt_ = 0;
};

}  // namespace korvelan
