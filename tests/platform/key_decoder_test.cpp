#include "platform/terminal/key_decoder.hpp"

#include <curses.h>
#include <gtest/gtest.h>

namespace veldoran {
namespace {

TEST(KeyDecoder, TurnsTerminalInputIntoProgramKeys) {
    struct Case {
        const char* name;
        int status;
        wint_t code;
        Key key;
    };
    const Case cases[] = {
        {"digit", OK, L'7', Key::character('7')},
        {"blank", OK, L' ', Key::character(' ')},
        {"tilde", OK, L'~', Key::character('~')},
        {"carriage return", OK, 13, Key::of(KeyKind::Enter)},
        {"line feed", OK, 10, Key::of(KeyKind::Enter)},
        {"keypad enter", KEY_CODE_YES, KEY_ENTER, Key::of(KeyKind::Enter)},
        {"backspace ^H", OK, 8, Key::of(KeyKind::Backspace)},
        {"backspace DEL", OK, 127, Key::of(KeyKind::Backspace)},
        {"backspace key", KEY_CODE_YES, KEY_BACKSPACE, Key::of(KeyKind::Backspace)},
        {"left arrow", KEY_CODE_YES, KEY_LEFT, Key::of(KeyKind::Left)},
        {"escape", OK, 27, Key::of(KeyKind::Esc)},
        {"ctrl+c", OK, 3, Key::of(KeyKind::Break)},
        {"break key", KEY_CODE_YES, KEY_BREAK, Key::of(KeyKind::Break)},
        {"cyrillic letter", OK, L'Ж', Key::of(KeyKind::Other)},
        {"latin-1 byte", OK, 0xE9, Key::of(KeyKind::Other)},
        {"other control", OK, 1, Key::of(KeyKind::Other)},
        {"tab", OK, 9, Key::of(KeyKind::Other)},
        {"right arrow", KEY_CODE_YES, KEY_RIGHT, Key::of(KeyKind::Other)},
        {"function key", KEY_CODE_YES, KEY_F(1), Key::of(KeyKind::Other)},
        {"nothing read", ERR, 0, Key::of(KeyKind::Other)},
        {"keypad 0, application mode", KEY_CODE_YES, static_cast<wint_t>(keypad_key_code(0)),
         Key::character('0')},
        {"keypad 2, application mode", KEY_CODE_YES, static_cast<wint_t>(keypad_key_code(2)),
         Key::character('2')},
        {"keypad point, application mode", KEY_CODE_YES, static_cast<wint_t>(keypad_key_code(10)),
         Key::character('.')},
        {"keypad 7 as terminfo's upper left", KEY_CODE_YES, KEY_A1, Key::character('7')},
        {"keypad 5 as terminfo's centre", KEY_CODE_YES, KEY_B2, Key::character('5')},
        {"keypad 3 as terminfo's lower right", KEY_CODE_YES, KEY_C3, Key::character('3')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_key(c.status, c.code), c.key);
    }
}

}  // namespace
}  // namespace veldoran
