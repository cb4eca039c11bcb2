#pragma once
// Rounding to whole numbers by hand: with these (and its own sine and decimal reading) the
// program needs nothing from the maths library, which is then not loaded at start.

#include <cstdint>

namespace veldoran {

// The nearest whole number, halves away from zero (as std::llround), for |value| < 2^63.
constexpr std::int64_t round_half_away(double value) {
    // From 2^52 on every double is whole already.
    if (value >= 0x1p52 || value <= -0x1p52) return static_cast<std::int64_t>(value);
    const auto whole = static_cast<std::int64_t>(value);
    const double fraction = value - static_cast<double>(whole);  // exact
    if (fraction >= 0.5) return whole + 1;
    if (fraction <= -0.5) return whole - 1;
    return whole;
}

// The nearest whole number, halves to even (as std::nearbyint in the default rounding mode).
// Infinities and NaN come back unchanged.
constexpr float round_half_even(float value) {
    // From 2^23 on every float is whole already.
    if (!(value > -0x1p23F && value < 0x1p23F)) return value;
    const auto whole = static_cast<std::int32_t>(value);
    const float fraction = value - static_cast<float>(whole);  // exact
    const bool odd = whole % 2 != 0;
    if (fraction > 0.5F || (fraction == 0.5F && odd)) return static_cast<float>(whole + 1);
    if (fraction < -0.5F || (fraction == -0.5F && odd)) return static_cast<float>(whole - 1);
    return static_cast<float>(whole);
}

}  // namespace veldoran
