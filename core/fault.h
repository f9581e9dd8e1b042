// Arithmetic faults from the floating-point status flags.
//
// Underflow and inexact are never faults. Clearing the flags is expensive
// (tens of ns), so callers clear once before a block of work and test once after.
#pragma once

#include <cfenv>

#include "core/failure.h"

namespace korvelan {

inline constexpr int kFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

inline void ClearFaults() { std::feclearexcept(kFaultFlags); }

// True when a fault flag is raised.
inline bool FaultRaised() { return std::fetestexcept(kFaultFlags) != 0; }

// Throws ArithmeticFault for a raised flag (division by zero first, then invalid,
// then overflow); does nothing otherwise.
void ThrowIfFaulted();

}  // namespace korvelan
