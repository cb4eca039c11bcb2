// Typed lines against an independent reading of the number grammar: glibc's correctly rounded
// strtof for decimals, plain integer arithmetic for the 16-bit radix literals.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/number.hpp"

namespace {

// Counts whole and fractional digits together, leading zeros included; a longer number reads as 0.
constexpr std::size_t kMaxDigits = 18;

bool is_decimal_digit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the run of digits starting at pos, 0 if there is none or pos is at the end.
std::size_t digits_at(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && is_decimal_digit(text[end])) ++end;
    return end - pos;
}

// The longest valid decimal prefix, rewritten for strtof in the C locale.
float reference_decimal(std::string_view text) {
    std::size_t pos = 0;
    std::string number;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
    const std::size_t whole = digits_at(text, pos);
    number.append(text.substr(pos, whole));
    pos += whole;
    std::size_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        // Digits may be missing on one side of the point: ".5" and "5." are both numbers.
        fraction = digits_at(text, pos + 1);
        number += '.';
        number.append(text.substr(pos + 1, fraction));
        pos += 1 + fraction;
    }
    // Without a digit the result is plain 0 and a sign is lost, so "-" gives 0 and not -0.
    if (whole + fraction == 0 || whole + fraction > kMaxDigits) return 0.0F;
    // strchr also finds the terminating zero of its list, and fuzz input can hold zero bytes, so
    // that case is excluded by hand.
    if (pos < text.size() && std::strchr("eEdD", text[pos]) != nullptr && text[pos] != '\0') {
        std::size_t after = pos + 1;
        // D marks an exponent as E does, but strtof does not know it, so both are written as "e".
        std::string exponent = "e";
        if (after < text.size() && (text[after] == '+' || text[after] == '-')) {
            exponent += text[after++];
        }
        const std::size_t count = digits_at(text, after);
        // An exponent mark without digits is dropped: "2e+" reads as 2.
        if (count > 0) number += exponent + std::string(text.substr(after, count));
    }
    // Too large a number becomes infinity, as with "1e99"; reference_choice then gives nothing.
    return std::strtof(number.c_str(), nullptr);
}

int radix_value(char c) {
    if (is_decimal_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Larger than any radix, so the character ends the digits.
    return 99;
}

// Reads what follows the "&". Without a letter the radix is 8, so "&17" and "&O17" are both 15,
// while "&H17" is 23.
float reference_radix(std::string_view text) {
    int radix = 8;
    if (!text.empty()) {
        switch (text.front()) {
            case 'h':
            case 'H':
                radix = 16;
                text.remove_prefix(1);
                break;
            case 'o':
            case 'O':
            case 'q':
            case 'Q':
                radix = 8;
                text.remove_prefix(1);
                break;
            case 'b':
            case 'B':
                radix = 2;
                text.remove_prefix(1);
                break;
            default:
                break;
        }
    }
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        if (radix_value(c) >= radix) break;
        value =
            value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(radix_value(c));
        // One digit too many makes the whole literal 0, not a cut-off value: "&H10000" gives 0.
        // Stopping here also keeps value from overflowing on long input.
        if (value > 0xFFFF) return 0.0F;
        ++digits;
    }
    if (digits == 0) return 0.0F;
    // The upper half of the range is negative, as in 16-bit two's complement: "&H7FFF" is 32767,
    // "&H8000" is -32768 and "&HFFFF" is -1.
    return static_cast<float>(value >= 0x8000 ? static_cast<std::int64_t>(value) - 0x10000
                                              : static_cast<std::int64_t>(value));
}

// Only spaces are skipped, so a leading tab makes the line read as 0.
float reference_number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!text.empty() && text.front() == '&') return reference_radix(text.substr(1));
    return reference_decimal(text);
}

// Nearest whole number, halves to even; nothing when it lies outside the 16-bit range.
std::optional<int> reference_choice(float value) {
    const double wide = value;
    const double below = std::floor(wide);
    const double rest = wide - below;
    double nearest = below;
    // 2.5 stays at 2 and 3.5 goes to 4. For -2.5 the floor is -3, which is odd, so the result is
    // -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) nearest = below + 1.0;
    // The range applies after rounding: 32767.5 becomes 32768 and is out, -32768.5 becomes -32768
    // and is in. Written as a negation, the test would also turn away a NaN.
    if (!(nearest >= -32768.0 && nearest <= 32767.0)) return std::nullopt;
    return static_cast<int>(nearest);
}

// The text has no terminating zero, so its length is passed to the format. Nine digits are enough
// to tell any two floats apart.
[[noreturn]] void mismatch(std::string_view text, const char* what, double got, double want) {
    std::fprintf(stderr, "%s of \"%.*s\": got %.9g, expected %.9g\n", what,
                 static_cast<int>(text.size()), text.data(), got, want);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const float got = veldoran::parse_number(text);
    const float want = reference_number(text);
    // Compares bits, so 0 and -0 count as different although == would call them equal.
    if (std::memcmp(&got, &want, sizeof got) != 0) mismatch(text, "parse_number", got, want);
    // Where the reference gives nothing, to_choice is not called.
    if (const auto choice = reference_choice(want)) {
        const int chosen = veldoran::to_choice(got);
        if (chosen != *choice) mismatch(text, "to_choice", chosen, *choice);
    }
    return 0;
}
