/*
 * Converts between code page 866 codes, Unicode code points and UTF-8 bytes. Codes map to
 * characters through range tests and small tables, and the reverse lookup searches that same
 * mapping, so the two directions cannot drift apart. The UTF-8 functions keep no state between
 * calls; encoding appends one code point after another to a single output string.
 */
#include "console/cp866.hpp"

#include <array>

namespace veldoran {
namespace {

// Codes 0..31 and 127 show the PC glyphs, not control characters.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Codes 176..223: shades, box drawing and blocks.
constexpr std::u32string_view kBoxGlyphs = U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀";

// Codes 240..255.
constexpr std::u32string_view kHighGlyphs = U"ЁёЄєЇїЎў°∙·√№¤■\u00A0";

}  // namespace

// The tests run upwards, so each needs only an upper bound. The table lookups are unchecked: the
// caller must keep `code` within 0..255. Code 130 gives U+0410 + 2 = U+0412.
char32_t cp866_to_unicode(int code) {
    if (code < 32) return kLowGlyphs[static_cast<std::size_t>(code)];
    if (code == 127) return U'\u2302';
    if (code < 128) return static_cast<char32_t>(code);
    if (code < 176) return U'А' + static_cast<char32_t>(code - 128);  // А..Я, а..п
    if (code < 224) return kBoxGlyphs[static_cast<std::size_t>(code - 176)];
    if (code < 240) return U'р' + static_cast<char32_t>(code - 224);
    return kHighGlyphs[static_cast<std::size_t>(code - 240)];
}

std::optional<int> unicode_to_cp866(char32_t ch) {
    // The lowest code wins where two codes share a character.
    for (int code = 0; code < 256; ++code) {
        if (cp866_to_unicode(code) == ch) return code;
    }
    return std::nullopt;
}

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte
        // and one U+FFFD; this test also keeps the reads below inside the text.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask leaves the payload bits of the lead byte: for D0 90, 0xD0 & 0x1F is 0x10, and
        // the next byte makes it 0x410.
        char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            ch = (ch << 6) | (next & 0x3F);
        }
        out.push_back(valid ? ch : U'\uFFFD');
        // After a bad sequence only the lead byte is skipped, so a valid character right behind it
        // is still read.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t ch : text) append_utf8(out, ch);
    return out;
}

void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

}  // namespace veldoran
