#include "platform/terminal/terminal_state.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace veldoran {
namespace {

using namespace std::chrono_literals;
using Time = TerminalState::Clock::time_point;

const Time kStart{};

TerminalState state_of_terminal() {
    return TerminalState(
        [] {
            return KeyDecoder(
                {}, [](std::string_view) { return 1; }, '\x1a');
        },
        TerminalPalette{});
}

// Row `row` of a frame as text.
std::u32string row_text(const PaintFrame& frame, int row) {
    std::u32string text;
    for (int column = 0; column < frame.columns; ++column) text += frame.at(row, column).ch;
    return text;
}

bool shows(const PaintFrame& frame, const std::u32string& text) {
    for (int row = 0; row < frame.rows; ++row) {
        if (row_text(frame, row).find(text) != std::u32string::npos) return true;
    }
    return false;
}

struct Program {
    Screen screen;
    ConsoleView view() const { return ConsoleView{screen, 3, 5, true, 1}; }
    void write(int row, char32_t ch) { screen.cell_at(row, 1).ch = ch; }
};

TEST(TerminalState, AScreenPresentedWhileKeysWaitIsDrawnOnceTheyAreAllTaken) {
    TerminalState state = state_of_terminal();
    Program program;
    EXPECT_TRUE(state.present(program.view()));
    ASSERT_TRUE(state.take_pending());
    EXPECT_FALSE(state.take_pending()) << "drawn twice";

    state.feed("12", kStart);
    EXPECT_FALSE(state.present(program.view()));
    EXPECT_EQ(state.decode(kStart)->key.ch, '1');
    EXPECT_FALSE(state.present(program.view()));
    EXPECT_EQ(state.decode(kStart)->key.ch, '2');
    EXPECT_FALSE(state.decode(kStart));
    EXPECT_TRUE(state.present(program.view()));
    const std::optional<PaintFrame> frame = state.take_pending();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->cursor_row, 2);
    EXPECT_EQ(frame->cursor_column, 4);
}

// Below 80 x 24 a notice replaces the screen and keys typed behind it do not count; 24 rows
// are enough while row 25 is blank; a size too large to matter is cut to one that does.
TEST(TerminalState, TheSizeDecidesWhatIsShownAndWhichKeysCount) {
    struct Case {
        const char* name;
        int rows;
        int columns;
        bool row_25_used;
        bool whole;
        const char32_t* notice;
    };
    const Case cases[] = {
        {"80 x 25", 25, 80, true, true, nullptr},
        {"too narrow", 25, 79, false, false, U"Увеличьте его до 80 столбцов и 24 строк."},
        {"80 x 24, row 25 blank", 24, 80, false, true, nullptr},
        {"80 x 24, row 25 used", 24, 80, true, false, U"Увеличьте его до 80 столбцов и 25 строк."},
        {"70 x 20", 20, 70, false, false, U"Окно терминала слишком мало."},
        {"65535 x 65535", 65535, 65535, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalState state = state_of_terminal();
        state.resize(c.rows, c.columns);
        EXPECT_LE(state.rows(), 1000);
        EXPECT_LE(state.columns(), 1000);
        Program program;
        program.write(1, U'А');
        if (c.row_25_used) program.write(kRows, U'Я');
        state.present(program.view());
        EXPECT_EQ(state.key_counts(), c.whole);
        const std::optional<PaintFrame> frame = state.take_pending();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->rows, state.rows());
        EXPECT_EQ(frame->at(0, 0).ch == U'А', c.whole);
        if (c.notice != nullptr) {
            EXPECT_TRUE(shows(*frame, c.notice));
        }
        EXPECT_EQ(state.last_frame().has_value(), c.whole);
    }
}

TEST(TerminalState, AResizeRedrawsWhatIsShownAndNothingBeforeTheFirstScreen) {
    TerminalState state = state_of_terminal();
    EXPECT_FALSE(state.shown_frame());
    Program program;
    state.present(program.view());
    state.take_pending();
    state.resize(20, 70);
    ASSERT_TRUE(state.shown_frame());
    EXPECT_TRUE(shows(*state.shown_frame(), U"Окно терминала слишком мало."));
    state.resize(30, 100);
    EXPECT_EQ(state.shown_frame()->columns, 100);
    EXPECT_FALSE(shows(*state.shown_frame(), U"Окно терминала слишком мало."));
}

// A break found while the program looks for one becomes its interruption; the keys before it
// wait their turn, in order, and those after it are decoded later.
TEST(TerminalState, LookingForAnInterruptionKeepsTheOtherKeysInOrder) {
    TerminalState state = state_of_terminal();
    state.feed(
        "12\x03"
        "3",
        kStart);
    bool interrupted = false;
    while (const std::optional<DecodedKey> decoded = state.decode(kStart)) {
        if ((interrupted = state.queue_or_interrupt(decoded->key))) break;
    }
    EXPECT_TRUE(interrupted);
    EXPECT_TRUE(state.keys_waiting());
    EXPECT_EQ(state.take_interruption()->kind, KeyKind::Break);
    EXPECT_FALSE(state.take_interruption());
    EXPECT_EQ(state.take_typed_ahead()->ch, '1');
    EXPECT_EQ(state.take_typed_ahead()->ch, '2');
    EXPECT_FALSE(state.take_typed_ahead());
    EXPECT_EQ(state.decode(kStart)->key.ch, '3');
}

TEST(TerminalState, AnUnfinishedKeyWaitsOnlyUntilTheEscapeTimeout) {
    TerminalState state = state_of_terminal();
    EXPECT_EQ(state.wait_limit_ms(kStart), -1);
    state.feed("\x1b", kStart);
    EXPECT_FALSE(state.decode(kStart + 10ms));
    EXPECT_EQ(state.wait_limit_ms(kStart + 10ms), 16);
    EXPECT_EQ(state.decode(kStart + kEscapeTimeout)->key.kind, KeyKind::Esc);
    EXPECT_EQ(state.wait_limit_ms(kStart + kEscapeTimeout), -1);
    state.feed("\x1a", kStart);
    EXPECT_TRUE(state.decode(kStart)->suspend);
}

TEST(TerminalState, EachSignalTheMainLoopTakesHasItsMeaning) {
    EXPECT_EQ(action_for(SIGWINCH).meaning, SignalMeaning::resized);
    EXPECT_EQ(action_for(SIGTSTP).meaning, SignalMeaning::stop);
    EXPECT_EQ(action_for(SIGCONT).meaning, SignalMeaning::continued);
    EXPECT_EQ(action_for(SIGINT).key.kind, KeyKind::Break);
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN + 3}) {
        const SignalAction action = action_for(signal);
        EXPECT_EQ(action.meaning, SignalMeaning::key);
        EXPECT_EQ(action.key.kind, KeyKind::Terminate);
        EXPECT_EQ(action.key.signal, signal);
    }
}

}  // namespace
}  // namespace veldoran
