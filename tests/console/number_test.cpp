/*
 * Typed text passes through parse_number, which gives a float, and then through to_choice, which
 * gives a whole number. The first test checks the two chained together, and the later ones check
 * each half by itself, so a failure can be placed in the parsing or in the rounding.
 */
#include "console/number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace veldoran {
namespace {

struct ChoiceCase {
    std::string typed;
    int choice;
};

TEST(TypedChoice, EveryLineBecomesTheNearestWholeNumber) {
    // The longest leading part that reads as a number counts and the rest is dropped, so "5 6"
    // gives 5. Four hex digits are read as a signed 16-bit value, so &HFFFF is 65535 - 65536 = -1,
    // while decimals outside -32768..32767 stop at the nearer bound.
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
    // D marks an exponent just as E does: -2.5 times 10 is -25.
    EXPECT_EQ(parse_number("-2.5D1"), -25.0F);
    EXPECT_TRUE(std::isinf(parse_number("1e39")));
}

TEST(ChoiceNumber, HalvesGoToTheEvenNeighbour) {
    // NaN compares false with both bounds, so limiting the range does not settle it; it has to
    // come out as 0.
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
