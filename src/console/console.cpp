// console/: the text console (80 x 25 cells, line input, tones) behind small ports.
#include "console/console.hpp"

#include <string>

#include "console/cp866.hpp"
#include "console/number.hpp"
#include "console/restrict_false_positive.hpp"

namespace veldoran {
namespace {

constexpr Tone kBeep{800, 4.5};  // sounds at 1193182 / 1491 = 800.26 Hz
// The longest duration play_tone accepts, in ticks.
constexpr double kMaxTicks = 67108864.0;

}  // namespace

Console::Console(Terminal& terminal, ToneOutput& tones, ProcessLauncher& launcher,
                 EnvironmentLookup environment)
    : terminal_(terminal),
      tones_(tones),
      launcher_(launcher),
      environment_(std::move(environment)) {}

// Blanks take the current colours, so clearing, scrolling and erasing paint with whatever
// set_colors last set.
Cell Console::blank_cell() const {
    return Cell{U' ', static_cast<std::uint8_t>(foreground_),
                static_cast<std::uint8_t>(background_), blink_};
}

void Console::clear_screen() {
    if (end_) return;
    const Cell blank = blank_cell();
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) screen_.cell_at(row, column) = blank;
    }
    row_ = 1;
    column_ = 1;
    // The answer's cells are gone, so their remembered positions are dropped too; otherwise
    // blank_last_answer would wipe whatever is drawn there next.
    last_answer_.clear();
    outline_ = {};
}

void Console::describe(std::vector<OutlinePart> parts) {
    if (end_) return;
    // Replaces the parts and empties the prompt and the typed text, which read_line fills in
    // later.
    outline_ = {std::move(parts), {}, {}};
}

void Console::set_colors(int foreground, int background, int border) {
    if (end_) return;
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15 || border < 0 ||
        border > 15) {
        error_report(kForbiddenArgument, ErrorSite::set_colors);
        return;
    }
    // Foregrounds 16 to 31 are the colours 0 to 15 blinking: 20 gives colour 4 with blink.
    // Backgrounds 8 to 15 are accepted but fold onto 0 to 7, so 9 gives 1.
    foreground_ = foreground % 16;
    blink_ = foreground >= 16;
    background_ = background % 8;
    border_ = border;
}

void Console::move_to(int row, int column, std::optional<bool> visible) {
    if (end_) return;
    if (row < 1 || row > kRows || column < 1 || column > kColumns) {
        error_report(kForbiddenArgument, ErrorSite::move_to);
        return;
    }
    row_ = row;
    column_ = column;
    // Without a value the cursor stays as visible or hidden as it was.
    if (visible) cursor_visible_ = *visible;
}

std::u32string Console::glyph(int code) {
    if (end_) return {};
    if (code < 0 || code > 255) {
        error_report(kForbiddenArgument, ErrorSite::glyph);
        return {};
    }
    return std::u32string(1, cp866_to_unicode(code));
}

std::u32string Console::repeat_glyph(int count, int code) {
    if (end_) return {};
    if (count < 0 || count > 32767 || code < 0 || code > 255) {
        error_report(kForbiddenArgument, ErrorSite::repeat_glyph);
        return {};
    }
    return std::u32string(static_cast<std::size_t>(count), cp866_to_unicode(code));
}

// A break typed during input is only marked; the program ends here, at the next write or blanking
// of an answer. Returns whether the program has ended, for whatever reason.
bool Console::end_if_break_marked() {
    if (break_marked_ && !end_) {
        terminal_.discard_pending_keys();
        end_program();
    }
    return end_.has_value();
}

void Console::write_text(std::u32string_view text) {
    if (end_if_break_marked()) return;
    // A text that does not fit in the rest of the row starts on the next one. At column 70 a text
    // of 11 characters still fits, one of 12 moves down. A text longer than a row moves down even
    // from column 1 and then wraps in put_char.
    if (column_ - 1 + static_cast<int>(text.size()) > kColumns) end_line();
    for (const char32_t ch : text) put_char(ch);
}

void Console::write_text(std::string_view utf8) {
    write_text(decode_utf8(utf8));
}

void Console::put_char(char32_t ch) {
    screen_.cell_at(row_, column_) = Cell{ch, static_cast<std::uint8_t>(foreground_),
                                          static_cast<std::uint8_t>(background_), blink_};
    // Filling the last column moves the cursor at once, so column_ never passes kColumns; on the
    // window's last row this scrolls.
    if (column_ == kColumns) {
        end_line();
    } else {
        ++column_;
    }
}

void Console::end_line() {
    if (end_) return;
    column_ = 1;
    if (row_ < kScrollRows) {
        ++row_;
        return;
    }
    // Reached on the window's last row or below it. Rows under the window do not scroll, and a
    // cursor placed there comes back into the window.
    scroll_window();
    row_ = kScrollRows;
}

void Console::scroll_window() {
    for (int row = 1; row < kScrollRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            screen_.cell_at(row, column) = screen_.cell_at(row + 1, column);
        }
    }
    const Cell blank = blank_cell();
    for (int column = 1; column <= kColumns; ++column) screen_.cell_at(kScrollRows, column) = blank;
    // A character scrolled off the top keeps a row below 1, so the list stays one per character.
    for (auto& [row, column] : last_answer_) {
        if (row <= kScrollRows) --row;
    }
}

void Console::print_line(std::initializer_list<std::u32string_view> texts) {
    if (end_) return;
    for (const auto text : texts) write_text(text);
    end_line();
}

// Returns the line typed up to Enter, or an empty one if the program has ended. The prompt goes
// through put_char rather than write_text, so it wraps by character and a marked break does not
// end the program before the question.
std::string Console::read_line(std::string_view prompt) {
    if (end_) return {};
    for (const char32_t ch : decode_utf8(prompt)) put_char(ch);
    put_char(U'?');
    put_char(U' ');
    const bool was_visible = cursor_visible_;
    cursor_visible_ = true;
    std::string line;
    last_answer_.clear();
    outline_.prompt = std::string(prompt) + "?";
    outline_.typed.clear();
    // A termination sets end_ inside next_key, so the test for it comes before the key is looked
    // at.
    for (Key key = next_key(); !end_ && key.kind != KeyKind::Enter; key = next_key()) {
        switch (key.kind) {
            case KeyKind::Character:
                // Characters beyond the limit are dropped without an echo.
                if (line.size() < kMaxLineLength) {
                    line.push_back(key.ch);
                    // Recorded before put_char, which moves the cursor and may scroll;
                    // scroll_window then corrects this position along with the others.
                    last_answer_.emplace_back(row_, column_);
                    put_char(static_cast<char32_t>(key.ch));
                }
                break;
            case KeyKind::Backspace:
            case KeyKind::Left:
                erase_last(line);
                break;
            case KeyKind::Esc:
                while (!line.empty()) erase_last(line);
                break;
            case KeyKind::Break:
                break_marked_ = true;
                break;
            default:
                break;
        }
        // Updated after each key, so the next next_key presents the outline together with the
        // echoed text.
        outline_.typed = line;
    }
    if (end_) return {};
    cursor_visible_ = was_visible;
    end_line();
    return line;
}

// Keeps the line and last_answer_ the same length by shortening both. From column 1 the cursor
// steps back to the last column of the row above; at the top left corner it stays, since the
// erased character has scrolled off.
void Console::erase_last(std::string& line) {
    if (line.empty()) return;
    line.pop_back();
    last_answer_.pop_back();
    if (column_ > 1) {
        --column_;
    } else if (row_ > 1) {
        --row_;
        column_ = kColumns;
    }
    screen_.cell_at(row_, column_) = blank_cell();
}

void Console::blank_last_answer() {
    if (end_if_break_marked()) return;
    for (const auto& [row, column] : last_answer_) {
        // Rows below 1 belong to characters that scrolled off the screen and have no cell to
        // blank.
        if (row >= 1) screen_.cell_at(row, column) = blank_cell();
    }
    last_answer_.clear();
}

std::int16_t Console::ask_choice(std::string_view prompt) {
    return to_choice(parse_number(read_line(prompt)));
}

// Presents the screen before blocking, so everything drawn since the last key becomes visible
// here. A termination has already ended the program when this returns, so callers must check end_.
Key Console::next_key() {
    show();
    const Key key = terminal_.read_key();
    if (key.kind == KeyKind::Terminate) end_by_signal(key.signal);
    return key;
}

void Console::show() {
    terminal_.present(ConsoleView{screen_, row_, column_, cursor_visible_, border_, &outline_});
}

void Console::beep() {
    if (end_) return;
    tones_.enqueue(kBeep);
}

void Console::play_tone(int frequency_hz, double duration_ticks) {
    if (end_) return;
    // The negated comparison also rejects NaN, which a plain test for less than zero would let
    // through.
    if (frequency_hz < 37 || frequency_hz > 32767 || !(duration_ticks >= 0.0) ||
        duration_ticks > kMaxTicks) {
        error_report(kForbiddenArgument, ErrorSite::play_tone);
        return;
    }
    tones_.enqueue(Tone{frequency_hz, duration_ticks});
}

void Console::run_command_interpreter(std::string_view command) {
    if (end_) return;
    std::optional<std::string> program = environment_("COMSPEC");
    // An empty variable counts as unset; with neither variable usable, the program ends with an
    // error report.
    if (!program || program->empty()) program = environment_("SHELL");
    if (!program || program->empty()) {
        error_report(kForbiddenArgument, ErrorSite::command_interpreter);
        return;
    }
    std::vector<std::string> argv{*program};
    if (!command.empty()) argv.insert(argv.end(), {"-c", std::string(command)});
    // Shown before the terminal is handed over, so the last drawing is not left unseen while the
    // interpreter runs.
    show();
    terminal_.suspend();
    const int reason = launcher_.run(argv);
    terminal_.resume();
    // Looks at what arrived during the run before the launcher's result: a termination ends the
    // program with its own status and no error report, while a break is only marked.
    act_on_interruption();
    if (end_) return;
    show();
    if (reason != 0) error_report(reason, ErrorSite::command_interpreter);
}

void Console::end_program(int status) {
    if (end_) return;
    // Keys typed ahead end with the program; its last screen shows while the last tones play.
    terminal_.discard_pending_keys();
    // end_ is still unset during the wait for the tones, which lets a termination that arrives
    // meanwhile set the final status.
    show();
    tones_.wait_until_played();
    // A break cuts the last tones short; a termination ends at once with its own status.
    if (const std::optional<Key> key = terminal_.take_interruption()) {
        if (key->kind == KeyKind::Terminate) return end_by_signal(key->signal);
    }
    leave(ProgramEnd{status, 0, {}});
}

void Console::end_by_signal(int signal) {
    // The shell's convention for a program ended by a signal: SIGTERM, 15, gives 143.
    leave(ProgramEnd{128 + signal, signal, {}});
}

// Keys typed ahead end with the program: none reaches whoever reads the terminal next.
void Console::leave(ProgramEnd end) {
    // Needed again after end_program's own discard, because more keys may have come while the
    // tones played.
    terminal_.discard_pending_keys();
    show();
    end_ = std::move(end);
}

void Console::act_on_interruption() {
    const std::optional<Key> key = terminal_.take_interruption();
    if (!key) return;
    if (key->kind == KeyKind::Terminate) return end_by_signal(key->signal);
    if (key->kind == KeyKind::Break) break_marked_ = true;
}

// Writes the report on a fresh line, adds it to the outline and ends the program with status 1. If
// a break is already marked, write_text ends the program first: the report is not written, and the
// closing end_program does nothing.
void Console::error_report(int error, ErrorSite site) {
    end_line();
    VELDORAN_RESTRICT_FALSE_POSITIVE_BEGIN
    const std::string report =
        "Error " + std::to_string(error) + " at pgm-ctr: " + std::to_string(static_cast<int>(site));
    VELDORAN_RESTRICT_FALSE_POSITIVE_END
    const int report_row = row_;
    write_text(std::string_view(report));
    if (!end_) outline_.parts.push_back({OutlinePart::Kind::text, report, report_row});
    end_program(1);
}

}  // namespace veldoran
