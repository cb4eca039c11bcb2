#pragma once
// What the terminal's bytes, size, signals and the passing time do to the program's state,
// without any I/O: which key the program gets, which keys wait or are dropped, which frame is
// drawn and when. The terminal adapter reads, writes, sets modes and stops the process.

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "console/ports.hpp"
#include "platform/terminal/colour_mapping.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/screen_painter.hpp"

namespace veldoran {

// What a signal the main loop takes asks of the terminal.
enum class SignalMeaning {
    resized,    // read the size and draw again
    stop,       // stop like a shell job (sent to this program alone)
    continued,  // back from a stop that was not its own: modes and size may have changed
    key,        // a key for the program: the break, or the end of the session
};

struct SignalAction {
    SignalMeaning meaning;
    Key key;
};

SignalAction action_for(int signal);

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

  private:
    struct Shown {
        Screen screen;
        int cursor_row = 1;
        int cursor_column = 1;
        bool cursor_visible = true;
        int border = 0;
    };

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
};

}  // namespace veldoran
