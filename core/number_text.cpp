// SPDX-License-Identifier: MIT
#include "core/number_text.h"

#include <locale.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/failure.h"

namespace korvelan {
namespace {

// The C library follows the process locale, which the window toolkit sets from
// the environment; conversions here must not.
locale_t CLocale() {
    // Built on the first call and then shared by every later one; it is never freed, so the handle
    // stays valid for the whole run.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Keeps at least one digit, so FormatGeneral can always read mantissa[0].
std::string WithoutTrailingZeros(std::string digits) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Both conversions allow blanks around the number.
std::string_view WithoutBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

[[noreturn]] void NotAFloat(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

std::string FormatGeneral(Extended80 value, char decimalSeparator, int digits) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Negative zero compares equal to 0 as well, so it is shown without its sign.
    if (value == 0) return "0";
    if (digits < 1) digits = 1;
    if (digits > kGeneralDigits) digits = kGeneralDigits;

    // d.ddd...e±x, correctly rounded to `digits` significant digits. The radix
    // character may be the locale's, so only digits and the exponent are read.
    char buffer[64];
    // One digit stands before the radix character, so a precision of digits - 1 gives exactly
    // `digits` significant ones.
    std::snprintf(buffer, sizeof buffer, "%.*Le", digits - 1, value);
    std::string mantissa;
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative) ++p;
    for (; *p != 'e' && *p != '\0'; ++p) {
        if (std::isdigit(static_cast<unsigned char>(*p))) mantissa += *p;
    }
    // The loop above stopped on the 'e', so p + 1 starts at the exponent's sign: "e-05" gives -5.
    const int exponent10 = std::atoi(p + 1);  // value = d.ddd × 10^exponent10
    mantissa = WithoutTrailingZeros(mantissa);
    const auto size = static_cast<int>(mantissa.size());

    std::string text = negative ? "-" : "";
    const int pointPosition = exponent10 + 1;  // value = 0.ddd × 10^pointPosition
    // With mantissa "12", 0.00012 has pointPosition -3 and becomes "0.00012", while 0.000012 has
    // -4 and falls through to the exponent form "1.2E-5".
    if (pointPosition >= -3 && pointPosition <= 0) {
        text += '0';
        text += decimalSeparator;
        text.append(static_cast<std::size_t>(-pointPosition), '0');
        text += mantissa;
    } else if (pointPosition > 0 && pointPosition <= digits) {
        // Zeros up to the point are among the shown digits, not padding.
        if (pointPosition >= size) {
            // For 1200 the mantissa is "12" and pointPosition 4, so the two stripped zeros are put
            // back.
            text += mantissa;
            text.append(static_cast<std::size_t>(pointPosition - size), '0');
        } else {
            text += mantissa.substr(0, static_cast<std::size_t>(pointPosition));
            text += decimalSeparator;
            text += mantissa.substr(static_cast<std::size_t>(pointPosition));
        }
    } else {
        // With digits = 3, 123456 has pointPosition 6, too far right for the plain form, and
        // becomes "1.23E5"; the exponent gets neither a plus sign nor padding.
        text += mantissa[0];
        if (size > 1) {
            text += decimalSeparator;
            text += mantissa.substr(1);
        }
        text += 'E';
        text += std::to_string(exponent10);
    }
    return text;
}

// 21 significant digits are enough to tell any two 64-bit significands apart, so reading the text
// back restores a finite value. std::to_chars ignores the locale and writes '.' as the separator.
std::string FormatExact(Extended80 value) {
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 21).ptr;
    return std::string(text, end);
}

// Checks the grammar by hand while building a canonical copy, and converts only that copy. Forms
// that strtold_l would accept by itself, such as "inf", "nan" or hexadecimal, therefore end in
// NotAFloat.
Extended80 ParseFloat(std::string_view text, char decimalSeparator) {
    const std::string_view body = WithoutBlanks(text);
    size_t i = 0;
    const size_t end = body.size();

    // [sign] digits [separator digits] [(E|e) [sign] digits], at least one mantissa digit.
    std::string canonical;
    if (i < end && (body[i] == '+' || body[i] == '-')) canonical += body[i++];
    size_t mantissaDigits = 0;
    while (i < end && std::isdigit(static_cast<unsigned char>(body[i]))) {
        canonical += body[i++];
        ++mantissaDigits;
    }
    if (i < end && body[i] == decimalSeparator) {
        canonical += '.';
        ++i;
        while (i < end && std::isdigit(static_cast<unsigned char>(body[i]))) {
            canonical += body[i++];
            ++mantissaDigits;
        }
    }
    // Digits on both sides of the separator count together: "5." and ".5" pass, "." does not.
    if (mantissaDigits == 0) NotAFloat(text);
    if (i < end && (body[i] == 'e' || body[i] == 'E')) {
        canonical += 'e';
        ++i;
        if (i < end && (body[i] == '+' || body[i] == '-')) canonical += body[i++];
        size_t exponentDigits = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(body[i]))) {
            canonical += body[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) NotAFloat(text);
    }
    if (i != end) NotAFloat(text);

    const Extended80 value = strtold_l(canonical.c_str(), nullptr, CLocale());
    // A number too large for the type comes back as infinity and is refused; one too small is
    // accepted as whatever tiny value or zero the conversion gives.
    if (std::isinf(value)) NotAFloat(text);
    return value;
}

std::int32_t ParseInteger(std::string_view text) {
    const auto fail = [&]() -> std::int32_t {
        throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
    };
    const std::string_view body = WithoutBlanks(text);
    size_t i = 0;
    const size_t end = body.size();
    bool negative = false;
    if (i < end && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    if (i == end) return fail();
    long long magnitude = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(body[i]))) return fail();
        magnitude = magnitude * 10 + (body[i] - '0');
        // Testing after each digit keeps magnitude far from overflowing long long. The extra 1
        // lets 2147483648 through, which is needed for -2147483648.
        if (magnitude > static_cast<long long>(INT32_MAX) + 1) return fail();
    }
    const long long value = negative ? -magnitude : magnitude;
    // Stops 2147483648 without a minus sign, which the loop let pass.
    if (value > INT32_MAX) return fail();
    return static_cast<std::int32_t>(value);
}

// Drops one significant digit at a time, rounding afresh from value, until fits accepts the text.
// The one-digit text is the last resort and is returned without asking fits, so a caller can
// receive a text that is too long.
std::string FittedText(Extended80 value, char decimalSeparator,
                       const std::function<bool(const std::string&)>& fits) {
    std::string text = FormatGeneral(value, decimalSeparator);
    for (int digits = kGeneralDigits - 1; digits >= 1 && !fits(text); --digits) {
        text = FormatGeneral(value, decimalSeparator, digits);
    }
    return text;
}

}  // namespace korvelan
