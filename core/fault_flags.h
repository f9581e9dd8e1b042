// SPDX-License-Identifier: MIT
// The floating-point status flags that signal an arithmetic fault, and the
// check that turns a raised flag into an ArithmeticFault (core/failure.h).
//
// Underflow and inexact are never faults. Clearing the flags is expensive
// (tens of ns), so callers clear once before a block of work and test once after.
#pragma once

#include <cfenv>

#include "core/extended.h"
#include "core/failure.h"

namespace korvelan {

inline constexpr int kFaultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// The compiler does not see the status flags as state: a barrier keeps the
// arithmetic whose results are in memory on its side of a clear or a test.
inline void FaultBarrier() {
    asm volatile("" ::: "memory");
}

inline void ClearFaults() {
    FaultBarrier();
    std::feclearexcept(kFaultFlags);
    FaultBarrier();
}

// True when a fault flag is raised.
inline bool FaultRaised() {
    FaultBarrier();
    return std::fetestexcept(kFaultFlags) != 0;
}

// Makes v be computed, and kept in memory, before whatever follows: a result
// that lives only in a register could otherwise be computed after the test.
template <class T>
inline void Settle(const T& v) {
    asm volatile("" : : "m"(v) : "memory");
}

// Throws ArithmeticFault for a raised flag (division by zero first, then invalid,
// then overflow); does nothing otherwise.
void ThrowIfFaulted();

// Check policies, for arithmetic written once and run two ways: fast, with the
// flags cleared before a block of work and tested after it, or checked, where
// the first faulting value throws. After(v) is called with every value that
// may fault, once it is computed.
struct NoChecks {
    static void After(const Extended80&) {}
};
struct CheckEach {
    static void After(const Extended80& v) {
        Settle(v);
        ThrowIfFaulted();
    }
};

}  // namespace korvelan
