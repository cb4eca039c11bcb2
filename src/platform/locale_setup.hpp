#pragma once
// The user's locale: chosen once at start; its encoding is the one of everything the program
// writes (the screen, the protocol on standard output, messages).

#include <string>
#include <string_view>

namespace veldoran {

// Takes the character type of the user's locale; where its encoding has no Cyrillic (C, POSIX,
// unset), switches it to UTF-8 instead of drawing question marks.
void select_locale();

// One character in the locale's encoding, or `stand_in` where the encoding lacks it.
std::string in_locale_encoding(char32_t ch, char stand_in);

// UTF-8 text in the locale's encoding, characters it lacks as "?".
std::string in_locale_encoding(std::string_view utf8);

// One line on standard error: "veldoran: " and the UTF-8 message, in the locale's encoding.
void report(std::string_view message);

}  // namespace veldoran
