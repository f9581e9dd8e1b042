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
        EXPECT_EQ(FormatGeneral(c.value), c.text) << static_cast<double>(c.value);
    }
}

TEST(FormatGeneral, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatGeneral(-2.5L, ','), "-2,5");
    EXPECT_EQ(FormatGeneral(1.5e20L, ','), "1,5E20");
    EXPECT_EQ(FormatGeneral(0.0001L, ','), "0,0001");
}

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

TEST(ParseFloat, ReadsNumbersCorrectlyRounded) {
    const ParseCase cases[] = {
        {"0", '.', 0.0L},
        {"0.01", '.', 0.01L},
        {"0,01", ',', 0.01L},
        {"-2.5", '.', -2.5L},
        {"1E-5", '.', 1e-5L},
        {"1.5e20", '.', 1.5e20L},
        {"  7  ", '.', 7.0L},
        {".5", '.', 0.5L},
        {"5.", '.', 5.0L},
        {"+3", '.', 3.0L},
        {"0.1029", '.', 0.1029L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFloat(c.text, c.separator), c.value) << c.text;
    }
}

TEST(ParseFloat, RoundTripsEveryFormattedText) {
    const Extended80 values[] = {0.0001L, 1e15L, -2.5L, 1.5e20L, 123456789.125L};
    for (Extended80 v : values) {
        EXPECT_EQ(ParseFloat(FormatGeneral(v, ','), ','), v);
    }
}

TEST(ParseFloat, RejectsTextsThatAreNotNumbers) {
    const struct {
        const char* text;
        char separator;
    } cases[] = {
        {"", '.'},   {"   ", '.'},     {"abc", '.'},     {"1,5", '.'}, {"1.5", ','},
        {"1e", '.'}, {"--1", '.'},     {"1.2.3", '.'},   {"-", '.'},   {"1e99999", '.'},
        {".", '.'},  {"1 2", '.'},     {"0x10", '.'},    {"inf", '.'}, {"nan", '.'},
    };
    for (const auto& c : cases) {
        try {
            ParseFloat(c.text, c.separator);
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
}

TEST(ParseInteger, ReadsAndRejects) {
    EXPECT_EQ(ParseInteger("48"), 48);
    EXPECT_EQ(ParseInteger("-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseInteger("2147483647"), INT32_MAX);
    for (const char* bad : {"", "2147483648", "1.0", "x", "-"}) {
        try {
            ParseInteger(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

}  // namespace
}  // namespace korvelan
