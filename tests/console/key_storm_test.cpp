// Long seeded streams of keys through the whole program: after every key the cursor is inside
// the grid and every cell is a code page 866 glyph in palette colours; every line is asked for
// under one of the program's own prompts; a break ends the program before the next prompt.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "app/program.hpp"
#include "console/console.hpp"
#include "console/cp866.hpp"
#include "support/fakes.hpp"

namespace veldoran::testing {
namespace {

constexpr std::array<std::string_view, 6> kPrompts{
    "Выбери нужную цифру и введи ENTER? ",
    "Для работы в программе нажми '1',для выхода в MS DOS-'2'и введи ENTER? ",
    "Для работы нажми ENTER? ",
    "Для продолжения нажми ENTER? ",
    "Для продолжения работы нажми ENTER? ",
    "Выход в меню - ENTER? ",
};

const std::bitset<0x10000>& cp866_glyphs() {
    static const std::bitset<0x10000> glyphs = [] {
        std::bitset<0x10000> set;
        for (int code = 0; code <= 255; ++code) set.set(cp866_to_unicode(code));
        return set;
    }();
    return glyphs;
}

// "row R, column C" of the first cell that is not a glyph in palette colours.
std::optional<std::string> first_faulty_cell(const Screen& screen) {
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = screen.cell_at(row, column);
            if (cell.ch >= 0x10000 || !cp866_glyphs().test(cell.ch) || cell.fg > 15 ||
                cell.bg > 7) {
                return "row " + std::to_string(row) + ", column " + std::to_string(column);
            }
        }
    }
    return std::nullopt;
}

// The text on the cursor's row just left of the cursor, as long as `length` characters.
std::u32string left_of_cursor(const ConsoleView& view, std::size_t length) {
    std::u32string text;
    int row = view.cursor_row;
    int column = view.cursor_column;
    while (text.size() < length && row >= 1) {
        if (--column < 1) {
            --row;
            column = kColumns;
            if (row < 1) break;
        }
        text.insert(text.begin(), view.screen.cell_at(row, column).ch);
    }
    return text;
}

// Keys drawn from a seeded generator: mostly short numbers and Enter, which walk the menus and
// questions, mixed with every other key the editor must take or ignore.
class StormTerminal : public Terminal {
  public:
    explicit StormTerminal(unsigned seed) : random_(seed) {}

    void present(const ConsoleView& view) override {
        ASSERT_GE(view.cursor_row, 1);
        ASSERT_LE(view.cursor_row, kRows);
        ASSERT_GE(view.cursor_column, 1);
        ASSERT_LE(view.cursor_column, kColumns);
        ASSERT_LE(view.border, 15);
        ASSERT_EQ(first_faulty_cell(view.screen), std::nullopt) << view.screen.dump();
        last_view_.emplace(view);
    }

    // The console shows its state before it waits for each key.
    Key read_key() override {
        EXPECT_FALSE(break_entered_) << "a break did not end the program at the next write";
        if (line_starting_ && last_view_) expect_known_prompt(*last_view_);
        line_starting_ = false;
        const Key key = next_key();
        ++keys_sent;
        if (key.kind == KeyKind::Break) break_typed_ = true;
        if (key.kind == KeyKind::Enter) {
            line_starting_ = true;
            break_entered_ = break_typed_;
        }
        return key;
    }

    void discard_pending_keys() override {}
    void suspend() override {}
    void resume() override {}

    // A new run of the program starts with nothing typed.
    void restart() {
        last_view_.reset();
        line_starting_ = true;
        break_typed_ = false;
        break_entered_ = false;
    }
    bool ended_by_break() const { return break_entered_; }

    int keys_sent = 0;
    int prompts_seen = 0;
    std::bitset<kPrompts.size()> prompts_met;

  private:
    void expect_known_prompt(const ConsoleView& view) {
        ++prompts_seen;
        for (std::size_t index = 0; index < kPrompts.size(); ++index) {
            const std::u32string expected = decode_utf8(kPrompts[index]);
            if (left_of_cursor(view, expected.size()) == expected) {
                prompts_met.set(index);
                return;
            }
        }
        ADD_FAILURE() << "a line is asked for under no known prompt:\n" << view.screen.dump();
    }

    Key next_key() {
        if (!pending_.empty()) {
            const Key key = pending_.front();
            pending_.erase(pending_.begin());
            return key;
        }
        const int roll = pick(0, 99);
        if (roll < 55) return answer();
        if (roll < 75) return Key::character(static_cast<char>(pick(32, 126)));
        if (roll < 82) return Key::of(KeyKind::Backspace);
        if (roll < 86) return Key::of(KeyKind::Left);
        if (roll < 89) return Key::of(KeyKind::Esc);
        if (roll < 97) return Key::of(KeyKind::Other);
        if (roll < 98) return Key::of(KeyKind::Break);
        return Key::of(KeyKind::Enter);
    }

    // A digit 1..7 (now and then 0, 8 or 9), then Enter.
    Key answer() {
        const int digit = pick(0, 19) == 0 ? pick(0, 9) : pick(1, 7);
        pending_.push_back(Key::of(KeyKind::Enter));
        return Key::character(static_cast<char>('0' + digit));
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::mt19937 random_;
    std::vector<Key> pending_;
    std::optional<ConsoleView> last_view_;
    bool line_starting_ = true;
    bool break_typed_ = false;
    bool break_entered_ = false;
};

class NoTones : public ToneOutput {
  public:
    void enqueue(const Tone&) override {}
    void wait_until_played() override {}
};

class KeyStorm : public ::testing::TestWithParam<unsigned> {};

TEST_P(KeyStorm, TheProgramStaysOnItsScreensWhateverIsTyped) {
    constexpr int kKeys = 12000;
    StormTerminal terminal(GetParam());
    NoTones tones;
    RecordingLauncher launcher;
    int runs = 0;
    while (terminal.keys_sent < kKeys && !HasFailure()) {
        Console console(terminal, tones, launcher,
                        [](const char*) { return std::optional<std::string>("/bin/sh"); });
        terminal.restart();
        const ProgramEnd end = run_program(console);
        EXPECT_TRUE(end.status == 0) << "status " << end.status;
        ++runs;
    }
    EXPECT_GT(runs, 10);
    // Every screen that asks for a line was reached: the intro and exit prompts of the
    // consultations only show after the menu led into them.
    EXPECT_TRUE(terminal.prompts_met.all()) << terminal.prompts_met;
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyStorm, ::testing::Values(1U, 2U, 3U, 4U, 5U));

}  // namespace
}  // namespace veldoran::testing
