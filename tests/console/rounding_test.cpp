/*
 * Compares round_half_away with std::llround and round_half_even with std::nearbyint, first on
 * picked edges and then on 100000 pseudo-random values. The nearbyint half relies on the default
 * floating-point rounding mode, in which ties go to even.
 */
#include "console/rounding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace veldoran {
namespace {

// The edges where a hand-made rounding goes wrong: halves, the double just below a half, the
// binade changes, the point from which every value is whole, and the signs.
TEST(Rounding, MatchesTheLibraryAtEveryEdge) {
    // Adding 0.5 to this value gives exactly 1.0 in double, so rounding by floor(x + 0.5) would
    // return 1 instead of 0.
    const double below_half = std::nextafter(0.5, 0.0);
    const double cases[] = {0.0,          -0.0,        0.5,     -0.5,         1.5,
                            -1.5,         2.5,         -2.5,    below_half,   -below_half,
                            0.49,         1.0 - 1e-16, 0x1p52,  0x1p52 + 1.0, -0x1p52 - 1.0,
                            0x1p52 - 0.5, 0x1p62,      32767.5, -32768.5,     4503599627370495.5,
                            1e-300};
    for (const double value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(round_half_away(value), std::llround(value));
        // Narrowing can move a value, as below_half becomes 0.5F, so both sides must start from
        // the float.
        const auto narrow = static_cast<float>(value);
        EXPECT_EQ(round_half_even(narrow), std::nearbyint(narrow));
    }
}

TEST(Rounding, MatchesTheLibraryOverAWideSpread) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-70000.0, 70000.0);
    for (int i = 0; i < 100000; ++i) {
        // The divisor runs from 1 to 32768, which brings the largest magnitude from 70000 down to
        // about 2.
        const double value = spread(random) / (1 << (i % 16));
        ASSERT_EQ(round_half_away(value), std::llround(value)) << value;
        const auto narrow = static_cast<float>(value);
        ASSERT_EQ(round_half_even(narrow), std::nearbyint(narrow)) << narrow;
    }
}

TEST(Rounding, HalfEvenLeavesInfinitiesAndNanAlone) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(round_half_even(kInfinity), kInfinity);
    EXPECT_EQ(round_half_even(-kInfinity), -kInfinity);
    EXPECT_TRUE(std::isnan(round_half_even(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace veldoran
