/*
 * Checks the two steps that turn a typed line into a menu or question choice: parse_number reads
 * the text as a float, and to_choice rounds that float to a whole number from -32768 to 32767.
 * Tables fix the expected results for odd, partial and oversized input. Longer runs compare
 * parse_number bit for bit with the C library's strtof on generated numbers. The generators start
 * from constant seeds, so a mismatch comes back on the next run.
 */
#include "console/number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace veldoran {
namespace {

// One typed line and the whole number expected after both steps, parse_number and then to_choice.
struct ChoiceCase {
    std::string typed;
    int choice;
};

// Reading stops at the first character that does not fit, so "1,5" gives 1 while "1.5" is rounded
// to 2, and a line with no number gives 0. Up to 18 digits are taken, leading zeros included:
// eighteen digits ending in 3 give 3, nineteen give 0. After & the digits form a 16-bit signed
// value, so &HFFFF is -1 and &H10000, which does not fit, gives 0.
TEST(TypedChoice, EveryLineBecomesTheNearestWholeNumber) {
    const ChoiceCase cases[] = {
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"x1", 0},
        {" 2", 2},
        {"2abc", 2},
        {"1,5", 1},
        {"1.5", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"0.4", 0},
        {"-0.5", 0},
        {"-1", -1},
        {"+3", 3},
        {"3e0", 3},
        {"3E0", 3},
        {"3d0", 3},
        {"2.6", 3},
        {"3.4", 3},
        {"0.5", 0},
        {"7.5", 8},
        {"6.5", 6},
        {".5", 0},
        {"5.", 5},
        {"25e-1", 2},
        {"1e1", 10},
        {"1e", 1},
        {"1e+", 1},
        {"- 5", 0},
        {"-", 0},
        {".", 0},
        {"5 6", 5},
        {"&H2", 2},
        {"&B11", 3},
        {"&h1F", 31},
        {"&O17", 15},
        {"&Q17", 15},
        {"&17", 15},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H10000", 0},
        {"&H", 0},
        {"&", 0},
        {"&HG", 0},
        {"&B102", 2},
        {"&O8", 0},
        {"  &H0000000A", 10},
        {"000000000000000003", 3},
        {"0000000000000000003", 0},
        {"00000000.0000000003", 0},
        {"1234567890123456789", 0},
        {"123456789012345678", 32767},
        {"-123456789012345678", -32768},
        {"32767", 32767},
        {"32768", 32767},
        {"-32768", -32768},
        {"-40000", -32768},
        {"1e38", 32767},
        {"1e39", 32767},
        {"-1e39", -32768},
        {"1e-50", 0},
        {"1e99999999", 32767},
    };
    for (const auto& [typed, choice] : cases) {
        SCOPED_TRACE("typed \"" + typed + "\"");
        EXPECT_EQ(to_choice(parse_number(typed)), choice);
    }
}

TEST(TypedNumber, IsRoundedToSinglePrecision) {
    // 16777217 has no float of its own; the nearest even float is 16777216.
    EXPECT_EQ(parse_number("16777217"), 16777216.0F);
    EXPECT_EQ(parse_number("0.1"), 0.1F);
    EXPECT_EQ(parse_number("-2.5D1"), -25.0F);
    // A number past the float range becomes infinity, which to_choice then caps: the table above
    // expects 32767 for the same "1e39".
    EXPECT_TRUE(std::isinf(parse_number("1e39")));
}

// The C library's reading of the same number; the typed D exponent is its E.
float c_library_reading(std::string typed) {
    // strtof knows no D exponent and would stop in front of it, reading "-2.5D1" as -2.5 instead
    // of -25.
    for (char& c : typed) {
        if (c == 'd' || c == 'D') c = 'e';
    }
    // strtof takes its decimal point from the current C locale. The comparison needs the period of
    // the "C" locale, in which a program starts.
    return std::strtof(typed.c_str(), nullptr);
}

// Compares bit patterns because == holds 0 and -0 equal, and the sign of "-0" must survive too. A
// mismatch is recorded without ending the test, so the remaining numbers are still tried.
void expect_read_as_c_library(const std::string& typed) {
    const float got = parse_number(typed);
    const float want = c_library_reading(typed);
    if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(want)) {
        ADD_FAILURE() << "typed \"" << typed << "\": " << got << " (bits "
                      << std::bit_cast<std::uint32_t>(got) << "), the C library " << want
                      << " (bits " << std::bit_cast<std::uint32_t>(want) << ")";
    }
}

// A number of the typed grammar the C library reads alike: sign, at most 18 digits around a
// point, an exponent; the exponents reach past both ends of a float's range.
std::string random_number(std::mt19937_64& random) {
    // Gives 0 to n - 1, so n must be positive. The standard fixes the output of mt19937_64 but not
    // that of its distributions, so a plain remainder yields the same numbers with every library.
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::string text;
    if (below(3) == 0) text += below(2) == 0 ? '-' : '+';
    // Eighteen is the limit because parse_number reads nineteen digits as 0, where strtof would
    // take them.
    const int digits = 1 + below(18);
    // For 3 digits this gives -1 to 3: 0 puts the point before the first digit, and 3 puts it
    // after the last, which the loop cannot reach and the line after it handles.
    const int point = below(digits + 2) - 1;  // -1: no point
    for (int i = 0; i < digits; ++i) {
        if (i == point) text += '.';
        // Runs of nines and zeros carry across digits, where a rounding slip shows.
        const int kind = below(4);
        text += static_cast<char>('0' + (kind == 0 ? 9 : kind == 1 ? 0 : below(10)));
    }
    if (point == digits) text += '.';
    if (below(4) != 0) {
        text += "eEdD"[below(4)];
        if (below(2) == 0) text += below(2) == 0 ? '-' : '+';
        // Exponents run from -99 to 99, enough to turn even one digit into infinity or zero.
        text += std::to_string(below(100));
    }
    return text;
}

TEST(TypedNumber, ReadsAsTheCLibraryReadsItOnAMillionNumbers) {
    std::mt19937_64 random(20270102);
    for (int i = 0; i < 1'000'000; ++i) expect_read_as_c_library(random_number(random));
}

// Exactly halfway between two neighbouring floats, and either side of halfway: from the
// whole numbers past 2^24, whose halves are whole, to the top and the bottom of the range.
TEST(TypedNumber, HalvesAndLimitsReadAsTheCLibraryReadsThem) {
    // Ties go to the float with the even significand: 16777217 falls to 16777216, but 16777219
    // rises to 16777220. The entries near 3.4028235677973366e38 lie around the point where
    // rounding turns to infinity, and those near 7.006e-46 around half the smallest float.
    std::vector<std::string> cases = {
        "16777217",
        "16777219",
        "16777218",
        "33554434",
        "33554438",
        "-16777217",
        "340282346638528859e21",
        "3.40282346638528859e38",
        "3.4028235e38",
        "3.40282357e38",
        "3.4028235677973366e38",
        "3.4028235677973367e38",
        "3.4028235677973365e38",
        "1.17549435e-38",
        "1.1754942e-38",
        "1.40129846e-45",
        "7.00649232e-46",
        "7.006492321624085e-46",
        "7.006492321624086e-46",
        "1e-45",
        "1e-46",
        "2e-45",
        "32767",
        "32767.5",
        "32768",
        "-32768",
        "-32768.5",
        "-32769",
        "32766.5",
        "0.5",
        "1.5",
        "2.5",
        "-0",
        "-0.0e5",
        "0e99999",
        "1e99999999",
        "1e-99999999",
        "999999999999999999e21",
        "000000000000000001e-45",
        ".000000000000000001e-26",
    };
    std::mt19937_64 random(7);
    for (int i = 0; i < 100'000; ++i) {
        // A float from 2^24 to 2^59 and the next one up: their midpoint is whole, of at most
        // 18 digits.
        const auto low = std::bit_cast<float>(
            static_cast<std::uint32_t>(0x4B800000U + random() % (0x5D000000U - 0x4B800000U)));
        const float high = std::nextafter(low, std::numeric_limits<float>::infinity());
        // Floats in this range are all even, so halving each first loses nothing: 16777216 and
        // 16777218 give 8388608 + 8388609 = 16777217.
        const auto middle =
            static_cast<std::uint64_t>(low) / 2 + static_cast<std::uint64_t>(high) / 2;
        // Between 33554432 and 33554436 the middle is 33554434: one less must round down, one more
        // must round up, and the middle itself is the tie.
        for (const std::uint64_t near : {middle - 1, middle, middle + 1}) {
            cases.push_back(std::to_string(near));
        }
    }
    for (const std::string& typed : cases) expect_read_as_c_library(typed);
}

// Feeds to_choice directly, which also reaches NaN, a value the typed cases above do not produce.
// C++ leaves the conversion of NaN or infinity to an integer undefined, so these must be settled
// before any cast.
TEST(ChoiceNumber, HalvesGoToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {
        {0.5F, 0},
        {1.5F, 2},
        {2.5F, 2},
        {-1.5F, -2},
        {-2.5F, -2},
        {32766.5F, 32766},
        {std::numeric_limits<float>::infinity(), 32767},
        {-std::numeric_limits<float>::infinity(), -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [value, choice] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(to_choice(value), choice);
    }
}

}  // namespace
}  // namespace veldoran
