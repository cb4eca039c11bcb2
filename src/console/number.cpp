/*
 * Turns typed text into a float, and a float into a 16-bit choice. Leading blanks are dropped,
 * then an '&' sends the rest to the radix reader and anything else to the decimal reader. Both
 * stop at the first character that does not fit and ignore what follows, and both answer 0 when
 * they find no digits, so bad input raises no error.
 */
#include "console/number.hpp"

#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "console/rounding.hpp"

namespace veldoran {
namespace {

constexpr int kMaxMantissaDigits = 18;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int digit_value(char c) {
    if (is_digit(c)) return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    // Above every radix used here, so one comparison with the radix rejects non-digits and digits
    // that are too large.
    return 99;
}

int radix_of(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'h':
            return 16;
        case 'o':
        case 'q':
            return 8;
        case 'b':
            return 2;
        default:
            return 0;
    }
}

// `text` starts just after the '&'.
float parse_radix_literal(std::string_view text) {
    // Octal stays in force when no radix letter follows: &17 reads as 15.
    int radix = 8;
    if (!text.empty() && radix_of(text.front()) != 0) {
        radix = radix_of(text.front());
        text.remove_prefix(1);
    }
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        if (digit_value(c) >= radix) break;
        value =
            value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit_value(c));
        ++digits;
        // Tested after each digit, so `value` cannot overflow its 32 bits.
        if (value > 0xFFFF) return 0.0F;  // needs more than 16 bits
    }
    if (digits == 0) return 0.0F;
    // The 16 bits are read as signed: &HFFFF gives -1, &H7FFF gives 32767.
    return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
}

std::size_t count_digits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && is_digit(text[pos])) ++pos;
    return pos - start;
}

// Rounded straight to single precision, correctly (as strtof does), with the C locale's decimal
// point whatever the user's locale. Beyond the range of a float: an infinity or zero.
float to_float(const std::string& number) {
    // The C locale is built in: this never allocates and never fails.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtof_l(number.c_str(), nullptr, c_locale);
}

// Copies only the parts it recognises into `number`, so the conversion never sees words such as
// "inf" or a hex prefix, which strtof would accept.
float parse_decimal(std::string_view text) {
    std::string number;  // normalised: sign, digits, '.', digits, 'e', sign, digits
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
    const std::size_t int_start = pos;
    std::size_t mantissa_digits = count_digits(text, pos);
    number.append(text.substr(int_start, pos - int_start));
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t frac_start = pos;
        mantissa_digits += count_digits(text, pos);
        number += '.';
        number.append(text.substr(frac_start, pos - frac_start));
    }
    // Leading zeros count towards the limit too.
    if (mantissa_digits == 0 || mantissa_digits > kMaxMantissaDigits) return 0.0F;
    if (pos < text.size() && std::string_view("eEdD").find(text[pos]) != std::string_view::npos) {
        std::size_t exp_pos = pos + 1;
        // E and D both become 'e': 1.5D3 is passed on as 1.5e3. An exponent without digits is
        // dropped, so 2E+ reads as 2.
        std::string exponent = "e";
        if (exp_pos < text.size() && (text[exp_pos] == '+' || text[exp_pos] == '-')) {
            exponent += text[exp_pos++];
        }
        const std::size_t exp_start = exp_pos;
        if (count_digits(text, exp_pos) > 0) {
            exponent.append(text.substr(exp_start, exp_pos - exp_start));
            number += exponent;
        }
    }
    return to_float(number);
}

}  // namespace

float parse_number(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0.0F;
    text.remove_prefix(first);
    if (text.front() == '&') return parse_radix_literal(text.substr(1));
    return parse_decimal(text);
}

std::int16_t to_choice(float value) {
    constexpr float kLow = std::numeric_limits<std::int16_t>::min();
    constexpr float kHigh = std::numeric_limits<std::int16_t>::max();
    // NaN must go first: it would fail both range tests below and reach the cast, which is
    // undefined for it. Infinities saturate, and 2.5 gives 2 while 3.5 gives 4.
    if (std::isnan(value)) return 0;
    const float rounded = round_half_even(value);
    if (rounded <= kLow) return std::numeric_limits<std::int16_t>::min();
    if (rounded >= kHigh) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(rounded);
}

}  // namespace veldoran
