#pragma once
// What the console needs from the machine. Each port has a real adapter and a test double.

#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "console/screen.hpp"
#include "console/screen_outline.hpp"

namespace veldoran {

struct ConsoleView {
    const Screen& screen;
    int cursor_row;
    int cursor_column;
    bool cursor_visible;
    int border;                              // 0..15, the colour around the grid
    const ScreenOutline* outline = nullptr;  // what the screen is, part by part
};

// The screen and keyboard.
class Terminal {
  public:
    virtual ~Terminal() = default;
    // Makes the terminal show this state; only what changed needs to go out.
    virtual void present(const ConsoleView& view) = 0;
    // Blocks until a key (or a break or termination) arrives. Keys typed ahead come in order.
    virtual Key read_key() = 0;
    virtual void discard_pending_keys() = 0;
    // Hands the terminal to another program in its normal mode, and takes it back.
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // A break or termination that came while no key was awaited (another program had the
    // terminal, or the last tones were playing); other keys stay for read_key. A terminal
    // that never sees one need not say so.
    virtual std::optional<Key> take_interruption() { return std::nullopt; }
};

struct Tone {
    int frequency_hz;
    double duration_ticks;  // one tick is 1/18.2 s
    bool operator==(const Tone&) const = default;
};

// The background tone player.
class ToneOutput {
  public:
    virtual ~ToneOutput() = default;
    // Queues a tone; returns at once unless 32 tones already wait behind the sounding one.
    virtual void enqueue(const Tone& tone) = 0;
    // Returns when every queued tone has been played, or earlier when the terminal has an
    // interruption to report (see Terminal::take_interruption).
    virtual void wait_until_played() = 0;
};

// Starts another program and waits for it.
class ProcessLauncher {
  public:
    virtual ~ProcessLauncher() = default;
    // argv[0] is the program; returns 0 once it has run, or the OS reason (errno) it could not
    // start.
    virtual int run(const std::vector<std::string>& argv) = 0;
};

}  // namespace veldoran
