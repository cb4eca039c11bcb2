#pragma once
// Turns what ncurses' wide-character input returns into the program's keys.

#include <array>
#include <cwchar>
#include <string_view>

#include "console/keys.hpp"

namespace veldoran {

// The numeric keypad in application mode, which the keypad-transmit string of most terminals
// turns on (with the cursor keys' mode), sends escape sequences instead of its characters.
struct KeypadKey {
    std::string_view sequence;
    char character;
};

inline constexpr std::array<KeypadKey, 17> kApplicationKeypad{{
    {"\033Op", '0'},
    {"\033Oq", '1'},
    {"\033Or", '2'},
    {"\033Os", '3'},
    {"\033Ot", '4'},
    {"\033Ou", '5'},
    {"\033Ov", '6'},
    {"\033Ow", '7'},
    {"\033Ox", '8'},
    {"\033Oy", '9'},
    {"\033On", '.'},
    {"\033Ol", ','},
    {"\033Om", '-'},
    {"\033Ok", '+'},
    {"\033Oj", '*'},
    {"\033Oo", '/'},
    {"\033OX", '='},
}};

// The key code under which entry i of kApplicationKeypad is defined to ncurses.
int keypad_key_code(std::size_t index);

// `status` is get_wch's result (OK or KEY_CODE_YES), `code` the character or key code.
Key decode_key(int status, wint_t code);

}  // namespace veldoran
