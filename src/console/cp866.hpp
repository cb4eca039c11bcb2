#pragma once
// The program's character set: code page 866 glyphs, held as Unicode code points.

#include <optional>
#include <string>
#include <string_view>

namespace veldoran {

// The Unicode character shown for a code page 866 code (0..255).
char32_t cp866_to_unicode(int code);

// The code page 866 code of a character, if the code page has it.
std::optional<int> unicode_to_cp866(char32_t ch);

// UTF-8 to code points; a malformed sequence becomes U+FFFD, so no input is lost silently.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);
void append_utf8(std::string& out, char32_t ch);

}  // namespace veldoran
