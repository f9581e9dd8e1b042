// The one number type of every world and view value.
#pragma once

#include <limits>

namespace korvelan {

// 80-bit x87 extended precision: 64-bit significand with explicit integer bit.
using Extended80 = long double;
static_assert(std::numeric_limits<Extended80>::digits == 64,
              "Extended80 must be the x87 80-bit extended type");
static_assert(std::numeric_limits<Extended80>::is_iec559);

}  // namespace korvelan
