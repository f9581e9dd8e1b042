// SPDX-License-Identifier: MIT
// The one number type of every world and view value.
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>

namespace korvelan {

// 80-bit x87 extended precision: 64-bit significand with explicit integer bit.
using Extended80 = long double;
static_assert(std::numeric_limits<Extended80>::digits == 64,
              "Extended80 must be the x87 80-bit extended type");
static_assert(std::numeric_limits<Extended80>::is_iec559);

// The bytes that carry the value: 8 of significand, then sign and exponent. The
// padding after them (6 bytes on x86-64) is not part of it.
inline constexpr std::size_t kExtended80Bytes = 10;
static_assert(sizeof(Extended80) >= kExtended80Bytes);

// Equal to the last bit, as a file stores it: tells -0 from 0 and one NaN
// payload from another, where == would not.
inline bool SameBits(const Extended80& a, const Extended80& b) {
    return std::memcmp(&a, &b, kExtended80Bytes) == 0;
}

}  // namespace korvelan
