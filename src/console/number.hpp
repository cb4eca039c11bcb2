#pragma once
// How a typed line becomes a choice number.

#include <cstdint>
#include <string_view>

namespace veldoran {

// The number at the start of the text, as a 32-bit float: leading blanks, then either a
// 16-bit radix literal (&H, &O, &Q, &B, or bare & for octal) or a decimal number with an
// optional sign, point and E/D exponent. Anything that is not a number reads as 0.
float parse_number(std::string_view text);

// Nearest whole number, halves to even; values beyond the 16-bit range saturate.
std::int16_t to_choice(float value);

}  // namespace veldoran
