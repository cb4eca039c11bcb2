#pragma once
// Expected screens kept as text files (tests/screens/*.screen): the keys that reach a screen
// from program start, and the 80 x 25 characters, colours, cursor and border it must show.
// The browser edition's tests read the same files.

#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/screen.hpp"

namespace veldoran::testing {

// Everything the user sees of the console at one moment.
struct ShownState {
    Screen screen;
    int cursor_row = 1;
    int cursor_column = 1;
    bool cursor_visible = true;
    int border = 0;
    bool operator==(const ShownState&) const = default;
};

struct ScreenFile {
    std::string description;  // one line: how the screen is reached
    std::string keys;         // typed from program start
    ShownState shown;
};

// A file that does not keep to the format; the message names the line.
struct ScreenFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

ShownState shown_state(const Console& console);

// The program run from its start on `keys`, as it stands when it waits for the next key.
// Throws ScreenFileError if the program ends before the keys run out.
ShownState run_on_keys(std::string_view keys);

std::string format_screen_file(const ScreenFile& file);
ScreenFile parse_screen_file(std::string_view text);
// Only the description and keys lines, enough to make the rest afresh.
ScreenFile parse_screen_file_head(std::string_view text);

// Keys as a JSON string literal, quotes included, and back.
std::string to_json_string(std::string_view keys);
std::string from_json_string(std::string_view literal);

// A readable account of every difference, or an empty string when the two agree.
std::string differences(const ShownState& expected, const ShownState& shown);

}  // namespace veldoran::testing
