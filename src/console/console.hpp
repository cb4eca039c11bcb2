#pragma once
// The text console: the one 25 x 80 screen with its colours and cursor, line input, tones and
// the command interpreter. The model is pure; the machine is reached only through the ports.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/ports.hpp"
#include "console/screen.hpp"

namespace veldoran {

// What ended the program. Once the console holds one, it has ended: every further call does
// nothing (reads return nothing), and the callers only return up to the program's loop.
struct ProgramEnd {
    int status = 0;
    int signal = 0;       // non-zero: re-raise this signal once the terminal is restored
    std::string failure;  // non-empty: an internal failure, for the message after the end
    bool operator==(const ProgramEnd&) const = default;
};

// The operation named in an error report ("Error E at pgm-ctr: N").
enum class ErrorSite : int {
    move_to = 1,
    set_colors = 2,
    glyph = 3,
    repeat_glyph = 4,
    play_tone = 5,
    command_interpreter = 6,
};

inline constexpr int kForbiddenArgument = 5;
inline constexpr int kMaxLineLength = 255;

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

class Console {
  public:
    Console(Terminal& terminal, ToneOutput& tones, ProcessLauncher& launcher,
            EnvironmentLookup environment);

    void clear_screen();
    // foreground 0..31 (16..31 blink), background 0..15 (taken modulo 8), border 0..15.
    void set_colors(int foreground, int background, int border);
    void move_to(int row, int column, std::optional<bool> visible = std::nullopt);
    std::u32string glyph(int code);
    std::u32string repeat_glyph(int count, int code);

    void write_text(std::u32string_view text);
    void write_text(std::string_view utf8);
    void end_line();
    void print_line(std::initializer_list<std::u32string_view> texts);
    // Writes `prompt` and "? ", edits one line, ends it; returns the typed characters.
    std::string read_line(std::string_view prompt);
    std::int16_t ask_choice(std::string_view prompt);
    // Says what the screen now shows, part by part (a cleared screen shows nothing); the prompt
    // of the line being read and what is typed there the console adds itself.
    void describe(std::vector<OutlinePart> parts);
    const ScreenOutline& outline() const { return outline_; }
    // Blanks, in the current colours, the characters the last `read_line` left on the screen
    // (after its editing, wherever scrolling has moved them), so no screen shows an answer
    // that was not typed to it. The cursor stays.
    void blank_last_answer();

    void beep();
    void play_tone(int frequency_hz, double duration_ticks);

    // Runs the interpreter named by COMSPEC (else SHELL) and waits for it.
    void run_command_interpreter(std::string_view command);
    // Waits for the tones, then ends the program with `status`.
    void end_program(int status = 0);
    // Set once the program has ended (break, signal, error report, `end_program`).
    const std::optional<ProgramEnd>& ended() const { return end_; }

    const Screen& screen() const { return screen_; }
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    bool cursor_visible() const { return cursor_visible_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    bool blink() const { return blink_; }
    int border() const { return border_; }

  private:
    void error_report(int error, ErrorSite site);
    // A break pressed earlier ends the program before the next change to the screen; true when
    // the program has ended.
    bool end_if_break_marked();
    // Ends at once, as a termination signal asks: status 128 + the signal.
    void end_by_signal(int signal);
    void leave(ProgramEnd end);
    void act_on_interruption();
    void put_char(char32_t ch);  // one cell at the cursor, ending the line after column 80
    void erase_last(std::string& line);
    Cell blank_cell() const;
    void scroll_window();
    void show();
    Key next_key();

    Terminal& terminal_;
    ToneOutput& tones_;
    ProcessLauncher& launcher_;
    EnvironmentLookup environment_;

    Screen screen_;
    int row_ = 1;
    int column_ = 1;
    bool cursor_visible_ = true;
    int foreground_ = 7;
    int background_ = 0;
    bool blink_ = false;
    int border_ = 0;
    bool break_marked_ = false;
    std::optional<ProgramEnd> end_;
    // Where the characters of the last typed line stand now, one position per character.
    std::vector<std::pair<int, int>> last_answer_;
    ScreenOutline outline_;
};

// Choice n in 1..steps.size() selects steps[n-1]; any other choice selects nothing.
template <class Step>
std::optional<Step> dispatch_choice(int choice, std::span<const Step> steps) {
    if (choice < 1 || static_cast<std::size_t>(choice) > steps.size()) return std::nullopt;
    return steps[static_cast<std::size_t>(choice - 1)];
}

}  // namespace veldoran
