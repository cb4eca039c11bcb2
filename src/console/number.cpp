#include "console/number.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <compare>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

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

// An unsigned integer of up to 320 bits, least significant word first: wide enough for the
// divisor of the smallest number that is not read as zero (10^63) and for 18 digits scaled up
// to the smallest float's last bit, 2^-149, each with room to double.
class Wide {
  public:
    static constexpr int kWords = 10;

    explicit Wide(std::uint64_t value) {
        words_[0] = static_cast<std::uint32_t>(value);
        words_[1] = static_cast<std::uint32_t>(value >> 32);
    }

    void multiply_by_ten() {
        std::uint64_t carry = 0;
        for (std::uint32_t& word : words_) {
            carry += std::uint64_t{word} * 10;
            word = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
    }

    void shift_left(int bits) {
        for (; bits >= 32; bits -= 32) {
            for (int i = kWords - 1; i > 0; --i) words_[i] = words_[i - 1];
            words_[0] = 0;
        }
        if (bits == 0) return;
        for (int i = kWords - 1; i > 0; --i) {
            words_[i] = words_[i] << bits | words_[i - 1] >> (32 - bits);
        }
        words_[0] <<= bits;
    }

    void subtract(const Wide& other) {
        std::uint64_t borrow = 0;
        for (int i = 0; i < kWords; ++i) {
            const std::uint64_t difference = std::uint64_t{words_[i]} - other.words_[i] - borrow;
            words_[i] = static_cast<std::uint32_t>(difference);
            borrow = difference >> 63;
        }
    }

    [[nodiscard]] int bit_length() const {
        for (int i = kWords - 1; i >= 0; --i) {
            if (words_[i] != 0) return i * 32 + std::bit_width(words_[i]);
        }
        return 0;
    }

    friend std::strong_ordering operator<=>(const Wide& a, const Wide& b) {
        for (int i = kWords - 1; i >= 0; --i) {
            if (a.words_[i] != b.words_[i]) return a.words_[i] <=> b.words_[i];
        }
        return std::strong_ordering::equal;
    }

  private:
    std::array<std::uint32_t, kWords> words_{};
};

// Past these a float is an infinity, or below half the smallest one, zero: a number whose first
// significant digit stands for 10^39 or more, or for 10^-47 or less.
constexpr int kFirstDigitAbove = 40;
constexpr int kFirstDigitBelow = -46;
constexpr std::uint32_t kInfinityBits = 0x7F800000;
constexpr std::uint32_t kSignBit = 0x80000000;
constexpr int kFloatDigits = 24;  // bits of a float's significand, the hidden one included
constexpr int kSmallestNormal = -126;
constexpr int kSmallestBit = kSmallestNormal - (kFloatDigits - 1);

// `digits` × 10^`exponent` rounded to the nearest float, halves to even: the quotient of the
// two wide integers it is worked out in, bit by bit, then its remainder against the half.
std::uint32_t nearest_float_bits(std::uint64_t digits, int exponent) {
    Wide dividend(digits);
    Wide divisor(1);
    for (int i = 0; i < exponent; ++i) dividend.multiply_by_ten();
    for (int i = 0; i > exponent; --i) divisor.multiply_by_ten();
    // The value lies in [2^top, 2^(top + 1)); both are aligned so that divisor <= dividend.
    int top = dividend.bit_length() - divisor.bit_length();
    const auto align = [&](int power) {
        Wide high = dividend;
        Wide low = divisor;
        if (power < 0) {
            high.shift_left(-power);
        } else {
            low.shift_left(power);
        }
        return std::pair{high, low};
    };
    auto [remainder, unit] = align(top);
    if (remainder < unit) std::tie(remainder, unit) = align(--top);
    // Below the normal range the significand has fewer bits; none at all under 2^-150.
    const int bits = kFloatDigits - std::max(0, kSmallestNormal - top);
    if (bits < 0) return 0;
    std::uint32_t significand = 0;
    for (int i = 0; i < bits; ++i) {
        significand <<= 1;
        if (remainder >= unit) {
            remainder.subtract(unit);
            significand |= 1;
        }
        remainder.shift_left(1);
    }
    // What is left is remainder / (2 × unit) of the last bit.
    const auto rest = remainder <=> unit;
    if (rest > 0 || (rest == 0 && (significand & 1) != 0)) ++significand;
    // The last bit's weight, as the biased exponent field's step: a carry out of the
    // significand moves the exponent up by itself, a subnormal's field stays 0.
    const int last_bit = top - bits + 1;
    const std::uint32_t bits_of_float =
        (static_cast<std::uint32_t>(last_bit - kSmallestBit) << (kFloatDigits - 1)) + significand;
    return std::min(bits_of_float, kInfinityBits);
}

// Saturates: an exponent of more digits than any float needs reads as a very large one.
int exponent_value(std::string_view digits) {
    constexpr int kLarge = 100000;
    int value = 0;
    for (const char c : digits) value = std::min(kLarge, value * 10 + (c - '0'));
    return value;
}

float with_sign(bool negative, std::uint32_t bits) {
    if (negative) bits |= kSignBit;
    float value = 0.0F;
    std::memcpy(&value, &bits, sizeof value);  // std::bit_cast, which emscripten's library lacks
    return value;
}

// Correctly rounded to single precision, as the C library's strtof in the C locale, from the
// normalised parts of a typed number: at most 18 digits with `fraction_digits` of them after
// the point.
float to_float(bool negative, std::string_view digits, std::size_t fraction_digits, int exponent) {
    std::uint64_t whole = 0;
    int significant = 0;
    for (const char c : digits) {
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        if (whole != 0) ++significant;
    }
    const int scale = exponent - static_cast<int>(fraction_digits);
    if (whole == 0 || scale + significant <= kFirstDigitBelow) return with_sign(negative, 0);
    if (scale + significant >= kFirstDigitAbove) return with_sign(negative, kInfinityBits);
    return with_sign(negative, nearest_float_bits(whole, scale));
}

float parse_decimal(std::string_view text) {
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::string digits;
    const std::size_t int_start = pos;
    count_digits(text, pos);
    digits.append(text.substr(int_start, pos - int_start));
    std::size_t fraction_digits = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t frac_start = pos;
        fraction_digits = count_digits(text, pos);
        digits.append(text.substr(frac_start, fraction_digits));
    }
    if (digits.empty() || digits.size() > kMaxMantissaDigits) return 0.0F;
    int exponent = 0;
    if (pos < text.size() && std::string_view("eEdD").find(text[pos]) != std::string_view::npos) {
        std::size_t exp_pos = pos + 1;
        const bool exponent_negative = exp_pos < text.size() && text[exp_pos] == '-';
        if (exp_pos < text.size() && (text[exp_pos] == '+' || text[exp_pos] == '-')) ++exp_pos;
        const std::size_t exp_start = exp_pos;
        const std::size_t exp_digits = count_digits(text, exp_pos);
        const int magnitude = exponent_value(text.substr(exp_start, exp_digits));
        exponent = exponent_negative ? -magnitude : magnitude;
    }
    return to_float(negative, digits, fraction_digits, exponent);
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
