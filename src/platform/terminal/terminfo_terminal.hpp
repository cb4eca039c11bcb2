#pragma once
// The terminal front end: the terminal's own description (terminfo) for the control strings
// and key strings, a key decoder for the input, the painter for the screen. No curses screen:
// the painter's grid is the one model of what the terminal shows.

#include <termios.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

#include "console/console.hpp"
#include "console/ports.hpp"
#include "platform/terminal/colour_mapping.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/screen_painter.hpp"
#include "platform/terminal/signals.hpp"

namespace veldoran {

class TerminfoTerminal : public Terminal {
  public:
    // The terminal's keys come from `input`, its screen goes to `output` (the same terminal, or
    // two descriptors of it); terminfo::load must have succeeded.
    TerminfoTerminal(int input, int output);
    // Leaves the last screen on the terminal with the cursor below it, in the mode found at start.
    ~TerminfoTerminal() override;
    TerminfoTerminal(const TerminfoTerminal&) = delete;
    TerminfoTerminal& operator=(const TerminfoTerminal&) = delete;

    // Drawn at once, or, while typed keys wait to be read, once they have all been taken.
    void present(const ConsoleView& view) override;
    Key read_key() override;
    void discard_pending_keys() override;
    void suspend() override;
    void resume() override;
    std::optional<Key> take_interruption() override;
    // Looks at the signals and the keys that came meanwhile without waiting: whether a break or
    // a termination is there for take_interruption.
    bool interruption_waiting();

  private:
    struct Shown {
        Screen screen;
        int cursor_row = 1;
        int cursor_column = 1;
        bool cursor_visible = true;
        int border = 0;
    };

    void take_view(const ConsoleView& view);
    void draw_pending();
    void draw();
    PaintFrame console_frame(const Shown& shown, int border) const;
    PaintFrame too_small_frame(const Shown& shown) const;
    bool fits(const Screen& screen, int cursor_row) const;
    bool pending_fits() const;
    void read_size();
    void handle_resize();
    void enter_key_mode();
    void leave_terminal();
    void emit(std::string_view bytes);
    void stop(bool whole_group);
    void continue_after_stop();
    void come_back();
    bool in_foreground() const;
    std::optional<Key> act_on_signals();
    std::optional<Key> next_typed_key();
    bool read_input();  // false: the terminal is gone
    void mark_wait(bool for_a_key, const char* mark) const;
    KeyDecoder& decoder();
    bool input_held() const;
    std::chrono::milliseconds idle() const;
    void set_restore_on_crash();

    int input_;
    int output_;
    int writer_;     // output_, or a description of it of its own that never blocks
    int wait_mark_;  // a file for tests, or -1
    termios original_mode_{};
    SignalWatch signals_;
    std::optional<KeyDecoder> decoder_;  // built at the first input: the first screen goes first
    std::chrono::steady_clock::time_point last_input_;
    Shown shown_;
    bool have_snapshot_ = false;
    std::optional<ConsoleView> pending_;  // presented while keys waited; not yet drawn
    std::optional<Key> interruption_;
    std::deque<Key> typed_ahead_;  // decoded while looking for an interruption
    bool gone_ = false;
    bool ending_ = false;     // an end has come: output that cannot drain is not waited for
    bool suspended_ = false;  // another program or the shell has the terminal
    int rows_ = kRows;
    int columns_ = kColumns;
    TerminalPalette palette_;
    ScreenPainter painter_;
};

}  // namespace veldoran
