// SPDX-License-Identifier: MIT
// A scope that leaves the floating-point status flags as it found them: what
// only shows the world (the drawing, the diagnostics) reports nothing, so a
// far-flown point or an undefined mean never reaches the fault check of
// whoever runs next.
#pragma once

#include <cfenv>

namespace korvelan {

class QuietFaults {
public:
    QuietFaults() { std::fegetexceptflag(&saved_, FE_ALL_EXCEPT); }
    ~QuietFaults() { std::fesetexceptflag(&saved_, FE_ALL_EXCEPT); }
    QuietFaults(const QuietFaults&) = delete;
    QuietFaults& operator=(const QuietFaults&) = delete;

private:
    std::fexcept_t saved_;
};

}  // namespace korvelan
