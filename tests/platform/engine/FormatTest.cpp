/*
 * Checks how numbers become text for display, how they become text that reads back exactly, and
 * how typed text is parsed. Display formatting rounds decimal digits with halves away from zero
 * and falls back to the plain number for a format it doesn't know. The round-trip text is fed to
 * the parsers, which must return the same value. Parsers report success separately and write their
 * output only when they succeed.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

using engine::Format;
using engine::LogCapture;
using engine::LogLevel;

// Rounding comes before grouping and before the sign is chosen: 999.5 carries into a new group as
// 1,000, and -0.4 rounds to 0 and loses its minus. In zero-padded formats the sign is not part of
// the width, so -5 with two places is -05.
TEST(Format, NumberTable) {
    const struct {
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        // Grouped, halves away from zero, no negative zero.
        {1234567.5, "n0", "1,234,568"},
        {2.5, "n0", "3"},
        {-2.5, "n0", "-3"},
        {-0.4, "n0", "0"},
        {-0.0, "N0", "0"},
        {999.5, "n0", "1,000"},
        {123, "n0", "123"},
        {12345, "N0", "12,345"},
        {123456789, "n0", "123,456,789"},
        {-1234567, "n0", "-1,234,567"},
        {1e21, "n0", "1,000,000,000,000,000,000,000"},
        {1234.25, "n1", "1,234.3"},
        {100, "N1", "100.0"},
        {-0.04, "N1", "0.0"},
        {0.95, "n1", "1.0"},
        {-1234.5678, "N2", "-1,234.57"},
        {0.125, "n2", "0.13"},
        {2.675, "n2", "2.68"},
        {0.995, "N2", "1.00"},
        {1e-7, "n2", "0.00"},
        {999999.999, "n2", "1,000,000.00"},
        // Fixed, no grouping.
        {1234.5, "f0", "1235"},
        {1234.5, "F2", "1234.50"},
        {-0.001, "f2", "0.00"},
        {0.05, "f1", "0.1"},
        {-9.95, "f1", "-10.0"},
        {1e7, "f0", "10000000"},
        // Zero-padded.
        {5, "00", "05"},
        {123, "00", "123"},
        {7, "000", "007"},
        {-5, "00", "-05"},
        {2.5, "0", "3"},
        {0.2, "0", "0"},
        {3.14159, "0.00", "3.14"},
        {9.96, "0.0", "10.0"},
        {0.04, "0.0", "0.0"},
        {12345.5, "0", "12346"},
        // Non-finite values read as words, not digits.
        {std::numeric_limits<double>::quiet_NaN(), "n0", "NaN"},
        {-std::numeric_limits<double>::infinity(), "f2", "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::Number(c.value, c.format), c.expected) << c.value << " " << c.format;
    EXPECT_EQ(Format::N0(9876.5), "9,877");
    // Floats round on the digits they were written with; whole numbers never lose digits.
    EXPECT_EQ(Format::Number(2.675f, "n2"), "2.68");
    // The float needs its own path: widened to double, 1.005f is about 1.004999995 and would round
    // to 1.00. Its shortest text is 1.005, which rounds up to 1.01.
    EXPECT_EQ(Format::Number(1.005f, "f2"), "1.01");
    EXPECT_EQ(Format::Number(0.15f, "N1"), "0.2");
    EXPECT_EQ(Format::Number(123456784.0, "n0"), "123,456,784");
    EXPECT_EQ(Format::Number(16777215.0, "n0"), "16,777,215");
    // Whole numbers print their exact value. The shortest digits of this double end in 73 followed
    // by zeros and would give 087,730,000 as the last three groups.
    EXPECT_EQ(Format::Number(1.0000000200408773e20, "n0"), "100,000,002,004,087,734,272");
}

TEST(Format, UnknownFormatIsLoggedOnceAndShowsThePlainNumber) {
    // The capture must come before the first use of a bad format, because a format already
    // reported is not logged again.
    LogCapture capture;
    EXPECT_EQ(Format::Number(1.5, "x7"), "1.5");
    EXPECT_EQ(Format::Number(2.25, "x7"), "2.25");
    EXPECT_EQ(Format::Number(2.25, "0."), "2.25");
    // One error for the first format, although it is used twice, and one for a decimal point with
    // no places after it.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"x7\""));
}

TEST(Format, RoundTripIsShortestAndReadsBack) {
    EXPECT_EQ(Format::RoundTrip(0.1f), "0.1");
    EXPECT_EQ(Format::RoundTrip(0.1), "0.1");
    // The same float widened to double needs more digits, since many doubles lie between it and
    // 0.1.
    EXPECT_EQ(Format::RoundTrip(static_cast<double>(0.1f)), "0.10000000149011612");
    EXPECT_EQ(Format::RoundTrip(-3.0f), "-3");
    // A spread of bit patterns, including denormals and the largest floats.
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 0x00f0f0f1u) {
        // The bit patterns run from zero to just below that of infinity, so the values are finite
        // and not negative.
        const float f = std::bit_cast<float>(bits);
        float back = 0;
        ASSERT_TRUE(Format::ParseFloat(Format::RoundTrip(f), back)) << Format::RoundTrip(f);
        // Comparing bits is stricter than comparing values, which would let -0 pass for 0.
        ASSERT_EQ(std::bit_cast<uint32_t>(back), bits);
        double d = 0;
        // Negating and dividing by 3 fills the longer mantissa of a double and covers negative
        // numbers too.
        ASSERT_TRUE(Format::ParseDouble(Format::RoundTrip(-static_cast<double>(f) / 3.0), d));
        ASSERT_EQ(d, -static_cast<double>(f) / 3.0);
    }
}

TEST(Format, ParseAcceptsSignsAndSpacesOnly) {
    const struct {
        const char* text;
        bool ok;
        int expected;
    } ints[] = {
        {"42", true, 42},     {" -7 ", true, -7}, {"+5", true, 5},          {"007", true, 7},
        {"\t12\n", true, 12}, {"", false, 0},     {"  ", false, 0},         {"4 2", false, 0},
        {"12abc", false, 0},  {"1.0", false, 0},  {"+-5", false, 0},        {"--5", false, 0},
        {"+", false, 0},      {"0x10", false, 0}, {"2147483648", false, 0},
    };
    for (const auto& c : ints) {
        // The start value matches none of the expected results, so a parser that writes before it
        // fails is caught.
        int value = -999;
        EXPECT_EQ(Format::ParseInt(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.expected : -999) << '"' << c.text << '"';
    }
    // Trailing letters, a decimal comma and the words for non-finite values are refused. 1e50 is a
    // proper number but too large for a float, so it fails instead of becoming infinity.
    const struct {
        const char* text;
        bool ok;
        float expected;
    } floats[] = {
        {"1.5", true, 1.5f}, {" -2.25 ", true, -2.25f}, {"+3e2", true, 300.0f}, {".5", true, 0.5f},
        {"1,5", false, 0},   {"1.5f", false, 0},        {"nan", false, 0},      {"inf", false, 0},
        {"1e50", false, 0},  {"abc", false, 0},         {"", false, 0},         {"+ 1", false, 0},
    };
    for (const auto& c : floats) {
        float value = -999.0f;
        EXPECT_EQ(Format::ParseFloat(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.expected : -999.0f) << '"' << c.text << '"';
    }
    double d = 0;
    EXPECT_TRUE(Format::ParseDouble(" 1e300 ", d));
    EXPECT_EQ(d, 1e300);
    // The range limit is that of the type asked for: a double holds 1e300 but not 1e400.
    EXPECT_FALSE(Format::ParseDouble("1e400", d));
}
