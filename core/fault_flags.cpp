// SPDX-License-Identifier: MIT
#include "core/fault_flags.h"

namespace korvelan {

void ThrowIfFaulted() {
    const int raised = std::fetestexcept(kFaultFlags);
    if (raised == 0) return;
    if (raised & FE_DIVBYZERO) throw ArithmeticFault(kDivisionByZeroText);
    if (raised & FE_INVALID) throw ArithmeticFault(kInvalidOperationText);
    // The mask admits three flags and two are ruled out by now, so overflow is the one left.
    throw ArithmeticFault(kOverflowText);
}

}  // namespace korvelan
