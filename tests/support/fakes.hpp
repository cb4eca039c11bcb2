#pragma once
// Test doubles for the console's ports and a harness that runs the program on a script of keys.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "protocol/recorder.hpp"

namespace veldoran::testing {

// Thrown when the script has no more keys, so a test can never hang on input.
struct ScriptExhausted {};

class ScriptedTerminal : public Terminal {
  public:
    // Printable characters type themselves; '\r' is Enter, '\b' Backspace, '\x1b' Esc.
    void type(std::string_view keys);
    void press(Key key) { keys_.push_back(key); }

    void present(const ConsoleView& view) override;
    Key read_key() override;
    void discard_pending_keys() override;
    void suspend() override { ++suspensions; }
    void resume() override { ++resumptions; }

    // The screen as it stood each time a new line of input began.
    const std::vector<Screen>& screens_at_prompts() const { return prompts_; }
    std::size_t pending_keys() const { return keys_.size(); }

    bool record_screens = true;  // off for long scripts
    int suspensions = 0;
    int resumptions = 0;

  private:
    std::deque<Key> keys_;
    std::optional<Screen> last_shown_;
    bool line_starting_ = true;
    std::vector<Screen> prompts_;
};

class RecordingTones : public ToneOutput {
  public:
    void enqueue(const Tone& tone) override { tones.push_back(tone); }
    void wait_until_played() override { ++drains; }
    std::vector<Tone> tones;
    int drains = 0;
};

class RecordingLauncher : public ProcessLauncher {
  public:
    int run(const std::vector<std::string>& argv) override {
        runs.push_back(argv);
        return result;
    }
    std::vector<std::vector<std::string>> runs;
    int result = 0;
};

// A clock that always tells `at`.
struct FixedClock : Clock {
    FixedClock() = default;
    explicit FixedClock(const LocalDateTime& time) : at(time) {}
    LocalDateTime now() override { return at; }
    LocalDateTime at{2026, 12, 23, 2, 40, 5};
};

// A protocol sink that keeps each block delivered.
struct CollectingSink : ProtocolSink {
    void deliver(const std::string& block) override { blocks.push_back(block); }
    std::vector<std::string> blocks;
};

// A console wired to the doubles, with an environment the test controls.
struct Harness {
    Harness();
    ScriptedTerminal terminal;
    RecordingTones tones;
    RecordingLauncher launcher;
    std::map<std::string, std::string> environment;
    Console console;
    ProtocolRecorder protocol;  // records nothing unless a test gives it a clock and a sink

    // Runs the program from its start screen until it ends or the script runs out;
    // returns the end, if the program reached one.
    std::optional<ProgramEnd> run_program();
    // Row `row` of the screen, columns `first` to `last`, as UTF-8.
    std::string text(int row, int first = 1, int last = kColumns) const;
};

}  // namespace veldoran::testing
