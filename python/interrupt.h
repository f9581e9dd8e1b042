// SPDX-License-Identifier: MIT
// Notices Ctrl+C while a long computation runs without the interpreter lock.
//
// Python's own handler only marks the signal, and its KeyboardInterrupt is
// raised when the interpreter next runs Python code, which a run of a million
// passes would hold off to its end. While a watch lives, SIGINT also raises a
// flag that the run tests between passes, and Python's handler still gets the
// signal, so that PyErr_CheckSignals raises whatever the script asked for.
#pragma once

#include <signal.h>

namespace korvelan {

class InterruptWatch {
public:
    // Watches only when SIGINT has a handler function (not ignored, not the
    // default), and only on one watch at a time: the first one keeps it.
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // True once SIGINT arrived since the watch began or since the last Reset.
    bool Interrupted() const;
    void Reset();

private:
    bool installed_ = false;
};

}  // namespace korvelan
