#pragma once

namespace veldoran {

// Takes the character type of the user's locale; where its encoding has no Cyrillic (C, POSIX,
// unset), switches it to UTF-8 instead of drawing question marks.
void select_locale();

}  // namespace veldoran
