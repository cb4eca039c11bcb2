#pragma once
// The terminal front end: draws the console's cells through ncursesw and reads its keys.

#include <termios.h>

#include <map>
#include <optional>
#include <utility>

#include "console/ports.hpp"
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
    void draw_grid();
    void draw_border_area(int border);
    void draw_too_small_notice();
    bool fits() const;
    void handle_resize();
    void stop();
    void continue_after_stop();
    std::optional<Key> handle_signal(int signal);
    short pair_for(int foreground, int background);
    int colour(int pc_colour) const;

    termios original_mode_{};
    SignalPipe signals_;
    Snapshot shown_;
    bool have_snapshot_ = false;
    bool colours_ = false;
    bool bright_colours_ = false;
    std::map<std::pair<int, int>, short> pairs_;
};

}  // namespace veldoran
