#pragma once
// The terminal front end: sets the terminal up and reads its keys through ncursesw, and draws
// the console's cells through its own painter.

#include <termios.h>

#include <optional>

#include "console/console.hpp"
#include "console/ports.hpp"
#include "platform/terminal/screen_painter.hpp"
#include "platform/terminal/signals.hpp"

namespace veldoran {

class NcursesTerminal : public Terminal {
  public:
    NcursesTerminal();
    // Leaves the last screen on the terminal with the cursor below it, in the mode found at start.
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void present(const ConsoleView& view) override;
    Key read_key() override;
    void discard_pending_keys() override;
    void suspend() override;
    void resume() override;

  private:
    struct Snapshot {
        Screen screen;
        int cursor_row = 1;
        int cursor_column = 1;
        bool cursor_visible = true;
        int border = 0;
    };

    void leave_alternate_screen();
    void draw();
    PaintFrame console_frame(int border) const;
    PaintFrame too_small_frame() const;
    bool fits() const;
    void handle_resize();
    void stop();
    void continue_after_stop();
    void take_signals_from_away();
    Key escape_or_unknown_sequence();
    std::optional<Key> handle_signal(int signal);
    int colour(int pc_colour) const;

    termios original_mode_{};
    SignalPipe signals_;
    Snapshot shown_;
    bool have_snapshot_ = false;
    std::optional<Key> waiting_key_;  // a break that came while another program ran
    bool bright_colours_ = false;
    std::optional<ScreenPainter> painter_;
};

}  // namespace veldoran
