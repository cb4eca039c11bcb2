#pragma once

namespace veldoran {

// Takes the user's locale; where its encoding has no Cyrillic (C, POSIX, unset), switches the
// character type to UTF-8 instead of drawing question marks.
void select_locale();

}  // namespace veldoran
