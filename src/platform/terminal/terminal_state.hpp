#pragma once
// What the terminal's bytes, size, signals and the passing time do to the program's state,
// without any I/O: which key the program gets, which keys wait or are dropped, which frame is
// drawn and when, when the terminal is handed over, stopped for, taken back or left. The
// terminal adapter reads, writes, sets modes and stops the process as told.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/ports.hpp"
#include "platform/terminal/colour_mapping.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/screen_painter.hpp"

namespace veldoran {

// What the adapter does for a transition, step by step in order.
enum class TerminalStep {
    resize,      // read the window's size and paint the shown screen whole
    repaint,     // paint the shown screen whole
    hand_over,   // draw what waits, plain attributes and the cursor, the terminal's own mode
    stop_alone,  // stop this process as a shell job; then report `continued`
    stop_group,  // stop the whole process group (the suspend key); then report `continued`
    wait_for_foreground,  // touch nothing until in the foreground again (or an end comes);
                          // then report `foreground_regained`
    take_back,  // what another program left on off, the program's mode, the size, the screen
};

struct Reaction {
    std::vector<TerminalStep> steps;
    std::optional<Key> key;  // for the program
    bool operator==(const Reaction&) const = default;
};

// Where the process stands, as the adapter finds it when a decision needs it.
struct JobPlace {
    bool can_stop = true;  // its process group has a shell with job control to continue it
    bool in_foreground = true;
};

// How the terminal is left at the end.
enum class Leaving {
    untouched,  // another program or the shell has it
    at_once,    // an end came: keys typed ahead dropped, output that cannot drain not waited for
    drained,    // after what was written has gone out
};

class TerminalState {
  public:
    using Clock = std::chrono::steady_clock;

    // The decoder is made at the first input, so the first screen goes out first.
    TerminalState(std::function<KeyDecoder()> make_decoder, TerminalPalette palette);

    // A size too large to matter is taken as the largest that does: only the top left shows.
    void resize(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // True when the view is to be drawn now; while typed keys wait to be read it is drawn once
    // they have all been taken.
    bool present(const ConsoleView& view);
    // The frame of the view presented last, now the one shown; none when it is drawn already.
    std::optional<PaintFrame> take_pending();
    // The frame of the view shown (whole, or the notice where the terminal is too small); none
    // before the first.
    std::optional<PaintFrame> shown_frame() const;
    // The frame left behind at the end: the last screen with the border in the terminal's own
    // colours; none where it does not fit.
    std::optional<PaintFrame> last_frame() const;
    // Where the cursor of the view shown stands, 0-based.
    int cursor_row() const { return shown_.cursor_row - 1; }
    int cursor_column() const { return shown_.cursor_column - 1; }

    void feed(std::string_view bytes, Clock::time_point now);
    // The next key in the bytes fed (or the suspend character), by `now`.
    std::optional<DecodedKey> decode(Clock::time_point now);
    // How long to wait at most for the rest of an unfinished key, in milliseconds; -1 for none.
    int wait_limit_ms(Clock::time_point now) const;
    // Keys typed meanwhile wait for the program, read but not yet taken.
    bool keys_waiting() const;
    void drop_keys();
    // Whether a key taken now is for the program: keys typed while the notice hides the screen
    // would act unseen.
    bool key_counts() const;

    // A key decoded while looking for an interruption: the break becomes the interruption (true),
    // every other key waits its turn.
    bool queue_or_interrupt(const Key& key);
    std::optional<Key> take_typed_ahead();
    void interrupt(const Key& key) { interruption_ = key; }
    bool interrupted() const { return interruption_.has_value(); }
    std::optional<Key> take_interruption();

    // A signal the main loop took.
    Reaction signal_taken(int signal, JobPlace place);
    // The terminal's own keys (Ctrl+Z, Ctrl+L).
    Reaction requested(TerminalRequest request, JobPlace place);
    // Running again after a stop, its own or another's (SIGCONT).
    Reaction continued(bool in_foreground);
    Reaction foreground_regained();
    // Another program gets the terminal (the command interpreter), and gives it back.
    Reaction hand_over();
    Reaction take_back();
    // The terminal reads as gone (hung up): from now on the end of the session for the program.
    void terminal_gone() { gone_ = true; }
    std::optional<Key> end_of_session() const;
    // An end has been noted, not yet taken: output that cannot drain is not waited for.
    void ending_noted() { ending_ = true; }
    bool ending() const { return ending_; }
    bool handed_over() const { return handed_over_; }
    Leaving leaving() const;

  private:
    struct Shown {
        Screen screen;
        int cursor_row = 1;
        int cursor_column = 1;
        bool cursor_visible = true;
        int border = 0;
    };

    Reaction stop(TerminalStep how, JobPlace place);
    bool fits(const Screen& screen, int cursor_row) const;
    PaintFrame frame_of(const Shown& shown) const;
    PaintFrame console_frame(const Shown& shown, int border) const;
    PaintFrame too_small_frame(const Shown& shown) const;
    KeyDecoder& decoder();
    std::chrono::milliseconds idle(Clock::time_point now) const;

    std::function<KeyDecoder()> make_decoder_;
    std::optional<KeyDecoder> decoder_;
    Clock::time_point last_input_;
    TerminalPalette palette_;
    int rows_ = kRows;
    int columns_ = kColumns;
    Shown shown_;
    bool have_shown_ = false;
    std::optional<ConsoleView> pending_;  // presented while keys waited; not yet drawn
    std::deque<Key> typed_ahead_;         // decoded while looking for an interruption
    std::optional<Key> interruption_;
    bool ending_ = false;
    bool handed_over_ = false;  // another program or the shell has the terminal
    bool gone_ = false;
};

}  // namespace veldoran
