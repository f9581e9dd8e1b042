// SPDX-License-Identifier: MIT
// Number texts as the listing, the fields and the editor show and read them.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/failure.h"

namespace korvelan {
namespace {

struct FormatCase {
    Extended80 value;
    const char* text;
};

TEST(FormatGeneral, MatchesTheGeneralFormat) {
    const FormatCase cases[] = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {1.0L, "1"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {0.000123L, "0.000123"},
        {1e15L, "1E15"},
        {1e14L, "100000000000000"},
        {1.5e20L, "1.5E20"},
        {-2.5L, "-2.5"},
        {1.0L / 3.0L, "0.333333333333333"},
        {2.0L / 3.0L, "0.666666666666667"},
        {123456789012345678.0L, "1.23456789012346E17"},
        {-1.25e-7L, "-1.25E-7"},
        {0.01L, "0.01"},
        {100.0L, "100"},
        {999999999999999.4L, "999999999999999"},
        {999999999999999.6L, "1E15"},
        {0.212L, "0.212"},
        {1e-4000L, "1E-4000"},
    };
    for (const auto& c : cases) {
        // The cast serves the failure message alone; 1e-4000 lies below double's range and would
        // show there as 0.
        EXPECT_EQ(FormatGeneral(c.value), c.text) << static_cast<double>(c.value);
    }
}

TEST(FormatGeneral, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatGeneral(-2.5L, ','), "-2,5");
    EXPECT_EQ(FormatGeneral(1.5e20L, ','), "1,5E20");
    EXPECT_EQ(FormatGeneral(0.0001L, ','), "0,0001");
}

// Infinity keeps its sign, while a NaN gives the same text whether or not its sign bit is set.
TEST(FormatGeneral, NamesValuesThatAreNotFinite) {
    EXPECT_EQ(FormatGeneral(std::numeric_limits<Extended80>::infinity()), "INF");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<Extended80>::infinity()), "-INF");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<Extended80>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<Extended80>::quiet_NaN()), "NAN");
}

struct ParseCase {
    const char* text;
    char separator;
    Extended80 value;
};

// The comparison is exact against long double literals, so a parser that went through double would
// fail on 0.01 and 0.1029, whose nearest doubles differ from their nearest extended values.
TEST(ParseFloat, ReadsNumbersCorrectlyRounded) {
    const ParseCase cases[] = {
        {"0", '.', 0.0L},     {"0.01", '.', 0.01L},     {"0,01", ',', 0.01L},
        {"-2.5", '.', -2.5L}, {"1E-5", '.', 1e-5L},     {"1.5e20", '.', 1.5e20L},
        {"  7  ", '.', 7.0L}, {".5", '.', 0.5L},        {"5.", '.', 5.0L},
        {"+3", '.', 3.0L},    {"0.1029", '.', 0.1029L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFloat(c.text, c.separator), c.value) << c.text;
    }
}

// This holds because the values need no more than fifteen digits; 123456789.125 has twelve. A
// third would come back as 0.333333333333333, a different number. Both calls must be given the
// same separator.
TEST(ParseFloat, RoundTripsEveryFormattedText) {
    const Extended80 values[] = {0.0001L, 1e15L, -2.5L, 1.5e20L, 123456789.125L};
    for (Extended80 v : values) {
        EXPECT_EQ(ParseFloat(FormatGeneral(v, ','), ','), v);
    }
}

// The C library's strtold would take "0x10", "inf" and "nan", so these must be refused separately.
// A separator other than the given one is an error in both directions, and so is a value beyond
// the range, as in 1e99999.
TEST(ParseFloat, RejectsTextsThatAreNotNumbers) {
    const struct {
        const char* text;
        char separator;
    } cases[] = {
        {"", '.'},   {"   ", '.'}, {"abc", '.'},   {"1,5", '.'}, {"1.5", ','},
        {"1e", '.'}, {"--1", '.'}, {"1.2.3", '.'}, {"-", '.'},   {"1e99999", '.'},
        {".", '.'},  {"1 2", '.'}, {"0x10", '.'},  {"inf", '.'}, {"nan", '.'},
    };
    for (const auto& c : cases) {
        try {
            ParseFloat(c.text, c.separator);
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const ConversionError& e) {
            // The message quotes the text as it was passed in, blanks included.
            EXPECT_EQ(e.what(),
                      "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
}

TEST(ParseInteger, ReadsAndRejects) {
    EXPECT_EQ(ParseInteger("48"), 48);
    EXPECT_EQ(ParseInteger("-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseInteger("2147483647"), INT32_MAX);
    // 2147483648 is one past INT32_MAX and must throw rather than wrap to a negative number.
    for (const char* bad : {"", "2147483648", "1.0", "x", "-"}) {
        try {
            ParseInteger(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

// What the CSV files hold reads back as the very value, in any locale.
TEST(FormatExact, ReadsBackExactly) {
    const Extended80 inf = std::numeric_limits<Extended80>::infinity();
    const struct {
        Extended80 value;
        const char* text;  // nullptr: only the round trip is checked
    } cases[] = {
        {2, "2"},
        {-0.5L, "-0.5"},
        {0.1L, "0.100000000000000000001"},
        {inf, "inf"},
        {-inf, "-inf"},
        {1e-4000L, nullptr},
        {std::nextafter(1.0L, 2.0L), nullptr},
        {std::numeric_limits<Extended80>::max(), nullptr},
    };
    for (const auto& c : cases) {
        const std::string text = FormatExact(c.value);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        // Twenty-one significant digits tell any two 80-bit values apart, which is why 0.1 shows a
        // final 1. With too few, the neighbour of 1 would read back as 1.
        EXPECT_EQ(std::strtold(text.c_str(), nullptr), c.value) << text;
    }
    // NaN compares unequal even to itself, so it cannot join the round trip above.
    EXPECT_EQ(FormatExact(std::numeric_limits<Extended80>::quiet_NaN()), "nan");
}

struct DigitsCase {
    Extended80 value;
    int digits;
    const char* text;
};

// The digit count takes over the role of the fifteen: 12345.678 to five digits still fits as
// 12346, but 99999.7 rounds to 100000, which needs six, and turns into 1E5.
TEST(FormatGeneralDigitsTest, RoundsToTheDigitsAndKeepsTheExponent) {
    const DigitsCase cases[] = {
        {-1.37394146197684E-19L, 4, "-1.374E-19"},
        {-1.37394146197684E-19L, 1, "-1E-19"},
        {123456789.0L, 4, "1.235E8"},  // plain would need zeros beyond the digits
        {123456789.0L, 9, "123456789"},
        {1200, 4, "1200"},
        {12345.678L, 5, "12346"},
        {0.000123456789L, 3, "0.000123"},
        {9.9996L, 4, "10"},  // rounding carries into a new digit
        {99999.7L, 5, "1E5"},
        {1.5e20L, 2, "1.5E20"},
        {0.5L, 3, "0.5"},
    };
    for (const DigitsCase& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value, '.', c.digits), c.text) << c.text;
    }
    EXPECT_EQ(FormatGeneral(-1.37394146197684E-19L, ',', 4), "-1,374E-19");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<Extended80>::infinity(), '.', 3), "INF");
    EXPECT_EQ(FormatGeneral(0, '.', 3), "0");
}

TEST(FittedTextTest, KeepsAsManyDigitsAsFit) {
    const auto atMost = [](std::size_t n) {
        // Captured by value, since the returned predicate outlives this call's n.
        return [n](const std::string& text) { return text.size() <= n; };
    };
    const Extended80 v = -1.37394146197684E-19L;
    EXPECT_EQ(FittedText(v, '.', atMost(40)), "-1.37394146197684E-19");
    EXPECT_EQ(FittedText(v, '.', atMost(10)), "-1.374E-19");
    EXPECT_EQ(FittedText(v, '.', atMost(6)), "-1E-19");
    EXPECT_EQ(FittedText(v, '.', atMost(2)), "-1E-19") << "nothing fits: the shortest text";
    // Fewer digits do not always mean a shorter text: twelve digits take 12 characters here, but
    // eleven give 1.2345678901E11, which takes 15. A search that assumed steady shrinking could
    // miss the best fit.
    EXPECT_EQ(FittedText(123456789012.7L, '.', atMost(12)), "123456789013");
    EXPECT_EQ(FittedText(123456789012.7L, '.', atMost(9)), "1.2346E11");
    EXPECT_EQ(FittedText(123456789012.7L, '.', atMost(8)), "1.235E11");
    EXPECT_EQ(FittedText(2.75L, '.', atMost(1)), "3");
}

}  // namespace
}  // namespace korvelan
