#pragma once
// The terminal front end: the terminal's own description (terminfo) for the control strings
// and key strings, a key decoder for the input, the painter for the screen. No curses screen:
// the painter's grid is the one model of what the terminal shows.

#include <termios.h>

#include <functional>
#include <optional>
#include <string_view>

#include "console/ports.hpp"
#include "platform/terminal/screen_painter.hpp"
#include "platform/terminal/signals.hpp"
#include "platform/terminal/terminal_state.hpp"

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
    // Text the program did not draw may reach the terminal now or a little later (a block that
    // tee echoes): the next screen, and the one after the next key, are painted whole.
    void repaint_whole();
    // Work done while no key comes (blocks of the protocol that wait for a file's lock): run
    // before each wait for a key, it returns in how many ms to run it again, or -1.
    void between_keys(std::function<int()> work) { between_keys_ = std::move(work); }

  private:
    void draw_pending();
    void draw_shown();
    void read_size();
    void handle_resize();
    void enter_key_mode();
    void leave_terminal();
    void emit(std::string_view bytes);
    // Performs what the state decided, step by step.
    void perform(const Reaction& reaction);
    void hand_over();
    void take_back();
    void wait_for_foreground();
    JobPlace job_place() const;
    bool in_foreground() const;
    std::optional<Key> act_on_signals();
    std::optional<Key> decoded_key();
    std::optional<Key> next_typed_key();
    Key next_key();
    bool read_input();  // false: the terminal is gone
    int work_between_keys();
    void mark_wait(bool for_a_key, const char* mark) const;
    void set_restore_on_crash();

    int input_;
    int output_;
    int writer_;     // output_, or a description of it of its own that never blocks
    int wait_mark_;  // a file for tests, or -1
    termios original_mode_{};
    SignalWatch signals_;
    TerminalState state_;
    std::function<int()> between_keys_;
    bool repaint_after_key_ = false;
    ScreenPainter painter_;
};

}  // namespace veldoran
