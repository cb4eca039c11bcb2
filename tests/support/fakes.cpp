// tests/support/: what the tests share: port doubles, menu keys, screen files, terminal list.
#include "support/fakes.hpp"

#include "app/program.hpp"
#include "console/cp866.hpp"

namespace veldoran::testing {

// Feeds the program from a queue of keys and remembers the last view presented, so that read_key
// can record the screen at each prompt. When the queue is empty read_key throws ScriptExhausted,
// which run_program catches, leaving the console's screen for text to read.
void ScriptedTerminal::type(std::string_view keys) {
    for (const char c : keys) {
        switch (c) {
            case '\r':
                press(Key::of(KeyKind::Enter));
                break;
            case '\b':
                press(Key::of(KeyKind::Backspace));
                break;
            case '\x1b':
                press(Key::of(KeyKind::Esc));
                break;
            default:
                press(Key::character(c));
                break;
        }
    }
}

void ScriptedTerminal::present(const ConsoleView& view) {
    last_shown_ = view.screen;
}

Key ScriptedTerminal::read_key() {
    // Recorded before the empty check, so the prompt where the script runs out is kept too.
    if (line_starting_ && last_shown_ && record_screens) prompts_.push_back(*last_shown_);
    if (keys_.empty()) throw ScriptExhausted{};
    const Key key = keys_.front();
    keys_.pop_front();
    line_starting_ = key.kind == KeyKind::Enter;
    return key;
}

void ScriptedTerminal::discard_pending_keys() {
    // This drops keys the test queued in advance as well; the next read throws unless more are
    // added.
    keys_.clear();
}

// The lambda looks names up at each call, so entries added after construction still count. It
// holds this, so the harness must stay where it was built.
Harness::Harness()
    : console(terminal, tones, launcher, [this](const char* name) -> std::optional<std::string> {
          const auto found = environment.find(name);
          if (found == environment.end()) return std::nullopt;
          return found->second;
      }) {}

std::optional<ProgramEnd> Harness::run_program() {
    try {
        return veldoran::run_program(console, protocol);
    } catch (const ScriptExhausted&) {
        // As if the program had ended there: a consultation cut off keeps its answers.
        protocol.program_ended();
    }
    return std::nullopt;
}

std::string Harness::text(int row, int first, int last) const {
    std::u32string out;
    // Both ends are included: columns 1 to 80 give 80 characters.
    for (int column = first; column <= last; ++column)
        out.push_back(console.screen().cell_at(row, column).ch);
    return encode_utf8(out);
}

}  // namespace veldoran::testing
