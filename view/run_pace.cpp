// SPDX-License-Identifier: MIT
// The pace of the window's runs.
#include "view/run_pace.h"

#include <algorithm>
#include <utility>

namespace korvelan {

namespace {

// Turns a pass rate into due times and whole-millisecond waits: BeginRun sets where the schedule
// starts, and at a set rate NextPassDue moves it on by one period per call, so it is to be called
// once a pass.
constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

PassLimit RunPace::BeginRun(std::int64_t now) {
    nextPassAt_ = now;
    return PassLimit(std::exchange(pendingLimit_, 0));
}

std::int64_t RunPace::NextPassDue(std::int64_t now) {
    if (passesPerSecond_ <= 0) return now;
    const std::int64_t period = kNsPerSecond / passesPerSecond_;
    nextPassAt_ += period;
    // At 10 passes a second the period of 100 ms exceeds kMostBehindNs, so the larger bound still
    // lets a pass one period late catch up.
    if (now - nextPassAt_ > std::max(period, kMostBehindNs)) nextPassAt_ = now + period;
    return nextPassAt_;
}

int RunPace::WaitMs(std::int64_t due, std::int64_t now) {
    if (now >= due) return 0;
    return static_cast<int>((due - now + kNsPerMs - 1) / kNsPerMs);
}

int RunPace::PresentDelayMs(std::int64_t sincePresentNs) {
    const std::int64_t frameMs = kFrameNs / kNsPerMs;
    // Whole milliseconds gone, as a millisecond clock counts them.
    const std::int64_t goneMs = sincePresentNs / kNsPerMs;
    if (sincePresentNs < 0 || goneMs >= frameMs) return 0;
    return static_cast<int>(frameMs - goneMs);
}

}  // namespace korvelan
