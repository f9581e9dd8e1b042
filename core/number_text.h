// SPDX-License-Identifier: MIT
// Numbers as the user reads and types them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/extended.h"

namespace korvelan {

inline constexpr int kGeneralDigits = 15;

// General number format: at most 15 significant digits, trailing zeros dropped;
// plain notation for decimal exponents -3..15 (0.0001, 123.5), otherwise
// scientific with "E" and no plus sign (1E-5, 1E15, -1.5E20). Zero is "0".
// Infinities are "INF" / "-INF", not-a-number values "NAN".
// With fewer `digits` (1..15) for a narrow place, plain notation is kept only
// where it needs no zeros beyond those digits, so a value never looks more
// precise than it is shown: 123456789 with 4 digits is "1.235E8".
std::string FormatGeneral(Extended80 value, char decimalSeparator = '.',
                          int digits = kGeneralDigits);

// For files that programs read back: 21 significant digits, '.', whatever the
// locale, "inf", "-inf" and "nan" as printf writes them. Parsed again (strtold
// in the C locale) it gives the very same value.
std::string FormatExact(Extended80 value);

// Converts a text with the given decimal separator, correctly rounded to the
// nearest Extended80. Leading and trailing blanks are allowed, as are a sign
// and an exponent (E or e). Throws ConversionError
// "'%s' is not a valid floating point value" otherwise (also on overflow).
Extended80 ParseFloat(std::string_view text, char decimalSeparator = '.');

// Converts a decimal 32-bit integer; throws ConversionError
// "'%s' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);

// The value's text for a cell: the general format when `fits` accepts it, else
// the most significant digits that fit with the exponent kept
// (-1.37394146197684E-19 becomes "-1.374E-19"), never a text cut short. When
// nothing fits, the one-digit text.
std::string FittedText(Extended80 value, char decimalSeparator,
                       const std::function<bool(const std::string&)>& fits);

}  // namespace korvelan
