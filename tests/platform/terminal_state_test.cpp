/*
 * Drives TerminalState without a terminal: bytes, signals, sizes and times are passed in as
 * arguments, and the tests look at the frames, keys and steps that come back. Screens go in
 * through present() and come out through take_pending(); bytes go in through feed() and come out
 * through decode(), one key or request at a time. Signals and job control return a Reaction, which
 * says what to do without doing it. That makes stops and hangups testable in-process.
 */
#include "platform/terminal/terminal_state.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace veldoran {
namespace {

using namespace std::chrono_literals;
using Time = TerminalState::Clock::time_point;

// A fixed moment that every test counts from, so that timeouts depend on the arithmetic in the
// test and not on how fast it runs.
const Time kStart{};

TerminalState state_of_terminal() {
    return TerminalState(
        [] {
            // The last argument is the byte taken as the suspend key, here Ctrl+Z; the escape
            // timeout test feeds the same byte and expects a suspend request.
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

// Searches row by row, so a text that wraps from one row to the next is not found.
bool shows(const PaintFrame& frame, const std::u32string& text) {
    for (int row = 0; row < frame.rows; ++row) {
        if (row_text(frame, row).find(text) != std::u32string::npos) return true;
    }
    return false;
}

struct Program {
    Screen screen;
    // Row 3 and column 5 count from 1. The frame counts from 0, which is why the first test
    // expects the cursor at 2 and 4.
    ConsoleView view() const { return ConsoleView{screen, 3, 5, true, 1}; }
    // Writes in the first column; row 1 here is row 0 of the frame.
    void write(int row, char32_t ch) { screen.cell_at(row, 1).ch = ch; }
};

TEST(TerminalState, AScreenPresentedWhileKeysWaitIsDrawnOnceTheyAreAllTaken) {
    TerminalState state = state_of_terminal();
    Program program;
    EXPECT_TRUE(state.present(program.view()));
    ASSERT_TRUE(state.take_pending());
    // Taking the frame also clears it, so the same screen is not drawn a second time.
    EXPECT_FALSE(state.take_pending()) << "drawn twice";

    // Two keys wait, so present() answers false until both are decoded and a further decode() has
    // come back empty.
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
    // Both sides of each limit are here: 79 columns fail where 80 pass, and 24 rows pass or fail
    // by whether row 25 holds anything. The notice names the size needed, so it asks for 24 rows
    // in one case and 25 in the other.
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
        // For 65535 x 65535 the cut keeps a frame to at most a million cells instead of over four
        // billion.
        EXPECT_LE(state.rows(), 1000);
        EXPECT_LE(state.columns(), 1000);
        Program program;
        program.write(1, U'А');
        // Puts a character in the bottom row, the one a terminal of 24 rows has no room for.
        if (c.row_25_used) program.write(kRows, U'Я');
        state.present(program.view());
        EXPECT_EQ(state.key_counts(), c.whole);
        const std::optional<PaintFrame> frame = state.take_pending();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->rows, state.rows());
        // The letter written at row 1 must be in the top left corner exactly when the screen is
        // shown; under a notice something else must stand there.
        EXPECT_EQ(frame->at(0, 0).ch == U'А', c.whole);
        if (c.notice != nullptr) {
            EXPECT_TRUE(shows(*frame, c.notice));
        }
        // A notice does not count as a frame of the program, so last_frame() stays empty when the
        // first screen did not fit.
        EXPECT_EQ(state.last_frame().has_value(), c.whole);
    }
}

TEST(TerminalState, AResizeRedrawsWhatIsShownAndNothingBeforeTheFirstScreen) {
    TerminalState state = state_of_terminal();
    EXPECT_FALSE(state.shown_frame());
    Program program;
    state.present(program.view());
    state.take_pending();
    // No present() follows either resize: the state must build the new frame from the screen it
    // was given before, first as a notice and then as the screen again.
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
    // The literal is split because a hex escape takes every hex digit that follows: "\x033" would
    // be read as one escape, not as Ctrl+C and a '3'.
    state.feed(
        "12\x03"
        "3",
        kStart);
    bool interrupted = false;
    while (const std::optional<DecodedKey> decoded = state.decode(kStart)) {
        // The assignment is intended. '1' and '2' are queued and give false, Ctrl+C gives true and
        // ends the loop, and '3' is left undecoded in the input.
        if ((interrupted = state.queue_or_interrupt(decoded->key))) break;
    }
    EXPECT_TRUE(interrupted);
    EXPECT_TRUE(state.keys_waiting());
    EXPECT_EQ(state.take_interruption()->kind, KeyKind::Break);
    // An interruption is handed out once; asking again finds none.
    EXPECT_FALSE(state.take_interruption());
    EXPECT_EQ(state.take_typed_ahead()->ch, '1');
    EXPECT_EQ(state.take_typed_ahead()->ch, '2');
    EXPECT_FALSE(state.take_typed_ahead());
    EXPECT_EQ(state.decode(kStart)->key.ch, '3');
}

TEST(TerminalState, AnUnfinishedKeyWaitsOnlyUntilTheEscapeTimeout) {
    TerminalState state = state_of_terminal();
    // -1 means there is no deadline to wake up for, as in a poll() timeout.
    EXPECT_EQ(state.wait_limit_ms(kStart), -1);
    // A lone escape byte may be the Esc key or the start of a longer sequence, so it gives no key
    // until more bytes come or the timeout passes.
    state.feed("\x1b", kStart);
    EXPECT_FALSE(state.decode(kStart + 10ms));
    // The limit is what remains at the time asked about, so a caller that wakes early can simply
    // ask again and wait for the rest.
    EXPECT_EQ(state.wait_limit_ms(kStart + 10ms), 16);
    EXPECT_EQ(state.decode(kStart + kEscapeTimeout)->key.kind, KeyKind::Esc);
    EXPECT_EQ(state.wait_limit_ms(kStart + kEscapeTimeout), -1);
    state.feed("\x1a", kStart);
    // The suspend key arrives as a request and not as a key, so it does not reach the program as
    // typed input.
    EXPECT_EQ(state.decode(kStart)->request, TerminalRequest::suspend);
}

// Where the process stands when a decision is made.
constexpr JobPlace kJob{.can_stop = true, .in_foreground = true};
// Nothing could continue the process here, so a stop must lead to no steps at all.
constexpr JobPlace kNoJobControl{.can_stop = false, .in_foreground = true};
constexpr JobPlace kInBackground{.can_stop = true, .in_foreground = false};

using Step = TerminalStep;
using Change = std::function<Reaction(TerminalState&)>;

Change signal(int number, JobPlace place = kJob) {
    return [=](TerminalState& state) { return state.signal_taken(number, place); };
}
Change request(TerminalRequest request, JobPlace place = kJob) {
    return [=](TerminalState& state) { return state.requested(request, place); };
}
Change continued(bool in_foreground) {
    return [=](TerminalState& state) { return state.continued(in_foreground); };
}
const Change kNothing = [](TerminalState&) { return Reaction{}; };
const Change kForegroundRegained = [](TerminalState& state) { return state.foreground_regained(); };
const Change kHandOver = [](TerminalState& state) { return state.hand_over(); };
const Change kTakeBack = [](TerminalState& state) { return state.take_back(); };
// ending_noted() gives no reaction of its own; the empty one only fits it to Change.
const Change kEndNoted = [](TerminalState& state) {
    state.ending_noted();
    return Reaction{};
};
// Stopped by its own suspend key, and continued in the background.
const Change kInBackgroundAfterStop = [](TerminalState& state) {
    state.requested(TerminalRequest::suspend, kJob);
    return state.continued(false);
};

// A reaction carries steps or a key in this table. Comparing whole reactions therefore also proves
// that the other half is empty.
Reaction steps(std::vector<TerminalStep> steps) {
    return {std::move(steps), std::nullopt};
}
Reaction key(Key key) {
    return {{}, key};
}

TEST(TerminalState, SignalsAndTheTerminalsOwnKeysAreTransitionsThatSayWhatToDo) {
    // In the stopping rows hand_over comes before the stop, because nothing more runs once the
    // process has stopped. A stop signal stops this process alone, the suspend key its whole
    // group. SIGCONT gives take_back even with no hand_over before it, since a stop from elsewhere
    // may have left no chance for one.
    const struct {
        const char* name;
        Change before;  // reaches the state the change starts from
        Change change;
        Reaction reaction;
        Leaving leaving;  // afterwards, were the program to end now
    } cases[] = {
        {"a resize", kNothing, signal(SIGWINCH), steps({Step::resize}), Leaving::drained},
        {"the break", kNothing, signal(SIGINT), key(Key::of(KeyKind::Break)), Leaving::drained},
        {"the end of the session", kNothing, signal(SIGTERM), key(Key::terminate(SIGTERM)),
         Leaving::at_once},
        {"a hangup", kNothing, signal(SIGHUP), key(Key::terminate(SIGHUP)), Leaving::at_once},
        {"any other ending signal", kNothing, signal(SIGRTMIN + 3),
         key(Key::terminate(SIGRTMIN + 3)), Leaving::at_once},
        {"an end noted while output waits", kEndNoted, signal(SIGWINCH), steps({Step::resize}),
         Leaving::at_once},
        {"a stop sent to it alone", kNothing, signal(SIGTSTP),
         steps({Step::hand_over, Step::stop_alone}), Leaving::untouched},
        {"the suspend key", kNothing, request(TerminalRequest::suspend),
         steps({Step::hand_over, Step::stop_group}), Leaving::untouched},
        {"a stop with no job control to continue it", kNothing, signal(SIGTSTP, kNoJobControl),
         steps({}), Leaving::drained},
        {"the suspend key with no job control", kNothing,
         request(TerminalRequest::suspend, kNoJobControl), steps({}), Leaving::drained},
        {"Ctrl+L", kNothing, request(TerminalRequest::repaint), steps({Step::repaint}),
         Leaving::drained},
        {"continued in the foreground after its stop", request(TerminalRequest::suspend),
         continued(true), steps({Step::take_back}), Leaving::drained},
        {"continued in the background after its stop", request(TerminalRequest::suspend),
         continued(false), steps({Step::wait_for_foreground}), Leaving::untouched},
        {"continued in the foreground after another's stop", kNothing, signal(SIGCONT),
         steps({Step::take_back}), Leaving::drained},
        {"continued in the background after another's stop", kNothing,
         signal(SIGCONT, kInBackground), steps({Step::wait_for_foreground}), Leaving::untouched},
        {"back in the foreground", kInBackgroundAfterStop, kForegroundRegained,
         steps({Step::take_back}), Leaving::drained},
        {"an end in the background leaves the terminal to the shell",
         [](TerminalState& state) {
             // The order matters: the process is already in the background when its end is noted.
             // Regaining the foreground then gives no take_back, unlike the row before it.
             kInBackgroundAfterStop(state);
             return kEndNoted(state);
         },
         kForegroundRegained, steps({}), Leaving::untouched},
        {"the interpreter gets the terminal", kNothing, kHandOver, steps({Step::hand_over}),
         Leaving::untouched},
        {"and gives it back", kHandOver, kTakeBack, steps({Step::take_back}), Leaving::drained},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        TerminalState state = state_of_terminal();
        // The reaction of the preparing transition is dropped; only the state it leaves behind
        // counts.
        one.before(state);
        EXPECT_EQ(one.change(state), one.reaction);
        EXPECT_EQ(state.leaving(), one.leaving);
        // In every row the terminal is left untouched exactly while it is handed over.
        EXPECT_EQ(state.handed_over(), one.leaving == Leaving::untouched);
    }
}

TEST(TerminalState, ATerminalThatIsGoneIsTheEndOfTheSessionFromThenOn) {
    TerminalState state = state_of_terminal();
    EXPECT_EQ(state.end_of_session(), std::nullopt);
    state.terminal_gone();
    EXPECT_EQ(state.end_of_session(), Key::terminate(SIGHUP));
    // Asked twice on purpose: unlike an interruption, the end of the session is not used up by
    // reading it.
    EXPECT_EQ(state.end_of_session(), Key::terminate(SIGHUP));
}

}  // namespace
}  // namespace veldoran
