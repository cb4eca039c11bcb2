#pragma once
// Turns what ncurses' wide-character input returns into the program's keys.

#include <cwchar>

#include "console/keys.hpp"

namespace veldoran {

// `status` is get_wch's result (OK or KEY_CODE_YES), `code` the character or key code.
Key decode_key(int status, wint_t code);

}  // namespace veldoran
