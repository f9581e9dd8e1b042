// SPDX-License-Identifier: MIT
#include "python/interrupt.h"

#include <atomic>

namespace korvelan {

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<bool> g_watching{false};
struct sigaction g_previous {};

void ForwardPlain(int signal) {
    g_interrupted.store(true, std::memory_order_relaxed);
    g_previous.sa_handler(signal);
}

void ForwardInfo(int signal, siginfo_t* info, void* context) {
    g_interrupted.store(true, std::memory_order_relaxed);
    g_previous.sa_sigaction(signal, info, context);
}

}  // namespace

InterruptWatch::InterruptWatch() {
    bool expected = false;
    // g_previous has room for one handler, so a second watch stops here with installed_ false, and
    // its Interrupted stays false.
    if (!g_watching.compare_exchange_strong(expected, true)) return;
    struct sigaction current {};
    if (::sigaction(SIGINT, nullptr, &current) != 0 ||
        (!(current.sa_flags & SA_SIGINFO) &&
         (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN))) {
        g_watching.store(false);
        return;
    }
    // Saved before our handler goes in, because the forwarders call through it and a signal may
    // arrive at once.
    g_previous = current;
    g_interrupted.store(false);
    // The copy keeps the mask and flags, so SA_SIGINFO still agrees with the kind of handler set
    // below.
    struct sigaction ours = current;
    if (current.sa_flags & SA_SIGINFO) {
        ours.sa_sigaction = ForwardInfo;
    } else {
        ours.sa_handler = ForwardPlain;
    }
    if (::sigaction(SIGINT, &ours, nullptr) != 0) {
        g_watching.store(false);
        return;
    }
    installed_ = true;
}

InterruptWatch::~InterruptWatch() {
    if (!installed_) return;
    ::sigaction(SIGINT, &g_previous, nullptr);
    // Given up only after the old handler is back; otherwise a new watch could save our forwarder
    // as its previous handler, and the forwarder would call itself.
    g_watching.store(false);
}

bool InterruptWatch::Interrupted() const {
    return installed_ && g_interrupted.load(std::memory_order_relaxed);
}

void InterruptWatch::Reset() {
    g_interrupted.store(false, std::memory_order_relaxed);
}

}  // namespace korvelan
