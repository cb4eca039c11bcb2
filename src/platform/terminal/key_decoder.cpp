#include "platform/terminal/key_decoder.hpp"

#include <curses.h>

namespace veldoran {
namespace {

constexpr wint_t kCtrlC = 3;
constexpr wint_t kBackspace = 8;
constexpr wint_t kLineFeed = 10;
constexpr wint_t kReturn = 13;
constexpr wint_t kEscape = 27;
constexpr wint_t kDelete = 127;

// Terminfo names five keypad keys by their place in the keypad's grid.
Key keypad_grid_key(wint_t code) {
    switch (code) {
        case KEY_A1:
            return Key::character('7');
        case KEY_A3:
            return Key::character('9');
        case KEY_B2:
            return Key::character('5');
        case KEY_C1:
            return Key::character('1');
        case KEY_C3:
            return Key::character('3');
        default:
            return Key::of(KeyKind::Other);
    }
}

Key decode_function_key(wint_t code) {
    const auto first = static_cast<wint_t>(keypad_key_code(0));
    if (code >= first && code < first + kApplicationKeypad.size()) {
        return Key::character(kApplicationKeypad[code - first].character);
    }
    switch (code) {
        case KEY_BACKSPACE:
            return Key::of(KeyKind::Backspace);
        case KEY_LEFT:
            return Key::of(KeyKind::Left);
        case KEY_ENTER:
            return Key::of(KeyKind::Enter);
        case KEY_BREAK:
            return Key::of(KeyKind::Break);
        default:
            return keypad_grid_key(code);
    }
}

}  // namespace

int keypad_key_code(std::size_t index) {
    return KEY_MAX + 1 + static_cast<int>(index);
}

Key decode_key(int status, wint_t code) {
    if (status == KEY_CODE_YES) return decode_function_key(code);
    if (status != OK) return Key::of(KeyKind::Other);
    switch (code) {
        case kCtrlC:
            return Key::of(KeyKind::Break);
        case kBackspace:
        case kDelete:
            return Key::of(KeyKind::Backspace);
        case kLineFeed:
        case kReturn:
            return Key::of(KeyKind::Enter);
        case kEscape:
            return Key::of(KeyKind::Esc);
        default:
            break;
    }
    if (code >= 32 && code <= 126) return Key::character(static_cast<char>(code));
    return Key::of(KeyKind::Other);
}

}  // namespace veldoran
