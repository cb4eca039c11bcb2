// tests/console/: the text console: screen, line input, numbers, the tones' timeline.
#include "console/console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/cp866.hpp"
#include "support/fakes.hpp"

namespace veldoran {
namespace {

using testing::Harness;

std::u32string text_of(const std::string& utf8) {
    return decode_utf8(utf8);
}

// Each test gets its own harness, so no screen, key or tone carries over. Tests that walk through
// a table build a fresh Harness for each row instead, because a console that has ended, scrolled
// or changed colours would spoil the next case.
class ConsoleTest : public ::testing::Test {
  protected:
    Console& console() { return harness_.console; }
    std::string row(int r) const { return harness_.console.screen().row_text(r); }
    std::string text(int r, int first, int last) const { return harness_.text(r, first, last); }
    void expect_cursor(int row, int column) const {
        EXPECT_EQ(harness_.console.cursor_row(), row);
        EXPECT_EQ(harness_.console.cursor_column(), column);
    }
    // Runs `body` and returns the end it reached, if any.
    template <class Body>
    std::optional<ProgramEnd> ends(Body body) {
        // The console does not throw when the program ends; the end is kept inside it and has to
        // be asked for afterwards.
        body();
        return harness_.console.ended();
    }

    Harness harness_;
};

// Where the text starts, how long it is, and where the cursor must stand after print_line.
struct Placement {
    const char* name;
    int row;
    int column;
    int length;
    int cursor_row;
    int cursor_column;
};

// The cases turn on columns 79 and 80. Ten characters from column 70 end at 79, and one line end
// leads to row 6. Eighty from column 1 fill the row, which already moves to row 3, and the line
// end then gives row 4. Ten from column 75 would need column 84, so they go to row 6 and end on
// row 7. Eighty-one from column 1 move to row 6, spill onto row 7 and end on row 8.
TEST_F(ConsoleTest, PrintLinePlacesTextAndCursor) {
    const Placement cases[] = {
        {"short text in the middle", 5, 10, 5, 6, 1},
        {"text that ends at column 79", 5, 70, 10, 6, 1},
        {"text that reaches column 80 ends the line twice", 2, 1, 80, 4, 1},
        {"text that does not fit starts on the next row", 5, 75, 10, 7, 1},
        {"at column 1 a text over 80 still moves down first", 5, 1, 81, 8, 1},
        {"row 23 moves to row 24", 23, 1, 3, 24, 1},
        {"row 24 scrolls and stays", 24, 1, 3, 24, 1},
        {"row 25 scrolls and goes to row 24", 25, 1, 3, 24, 1},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        Harness fresh;
        fresh.console.move_to(c.row, c.column);
        fresh.console.print_line({std::u32string(static_cast<std::size_t>(c.length), U'x')});
        EXPECT_EQ(fresh.console.cursor_row(), c.cursor_row);
        EXPECT_EQ(fresh.console.cursor_column(), c.cursor_column);
    }
}

// The contents behind the 81-character case above: the text is moved down whole, not split at the
// starting row, and then wraps like any other.
TEST_F(ConsoleTest, TextTooLongForItsRowLeavesTheRowUntouched) {
    console().move_to(5, 1);
    console().print_line({std::u32string(81, U'x')});
    EXPECT_EQ(row(5), std::string(80, ' '));
    EXPECT_EQ(row(6), std::string(80, 'x'));
    EXPECT_EQ(text(7, 1, 2), "x ");
}

TEST_F(ConsoleTest, EndingRow24ScrollsTheWindowButNotRow25) {
    console().move_to(1, 1);
    console().print_line({text_of("первая")});
    console().move_to(2, 1);
    console().print_line({text_of("вторая")});
    console().move_to(25, 1);
    console().print_line({text_of("строка 25")});
    // The write on row 25 scrolled rows 1..24 once; row 25 keeps its text.
    EXPECT_EQ(text(1, 1, 6), "вторая");
    EXPECT_EQ(text(25, 1, 9), "строка 25");
    expect_cursor(24, 1);
    console().print_line({text_of("ещё")});
    // The new text was printed on row 24 and moved up to row 23 by its own line end, leaving row
    // 24 blank.
    EXPECT_EQ(text(24, 1, 3), "   ");
    EXPECT_EQ(text(23, 1, 3), "ещё");
    EXPECT_EQ(text(25, 1, 9), "строка 25");
}

TEST_F(ConsoleTest, CellsKeepTheColoursTheyWereWrittenIn) {
    console().clear_screen();  // 7 on 0
    console().set_colors(7, 1, 0);
    EXPECT_EQ(console().screen().cell_at(10, 10).bg, 0) << "set_colors repaints nothing";
    console().move_to(3, 1);
    console().print_line({text_of("синий")});
    // Adding 16 asks for blinking, so 30 is stored as colour 14 with the blink flag set. The
    // background drops to 1, but the border keeps its full value.
    console().set_colors(16 + 14, 9, 3);  // blink yellow on blue (9 mod 8), border cyan
    console().move_to(4, 1);
    console().print_line({text_of("мигает")});
    const Cell blue = console().screen().cell_at(3, 1);
    const Cell blinking = console().screen().cell_at(4, 1);
    EXPECT_EQ(blue.fg, 7);
    EXPECT_EQ(blue.bg, 1);
    EXPECT_FALSE(blue.blink);
    EXPECT_EQ(blinking.fg, 14);
    EXPECT_EQ(blinking.bg, 1);
    EXPECT_TRUE(blinking.blink);
    EXPECT_EQ(console().border(), 3);
    console().clear_screen();
    // Clearing fills every cell with the current colours, blink included, not with a default.
    EXPECT_EQ(console().screen().cell_at(25, 80), (Cell{U' ', 14, 1, true}));
    expect_cursor(1, 1);
}

// Every foreground 0..31 (16 and up blinking) on every background 0..15 (taken modulo 8).
TEST_F(ConsoleTest, EveryColourPairReachesTheCellsWritten) {
    for (int foreground = 0; foreground <= 31; ++foreground) {
        for (int background = 0; background <= 15; ++background) {
            SCOPED_TRACE(::testing::Message()
                         << "foreground " << foreground << ", background " << background);
            console().set_colors(foreground, background, background);
            console().move_to(5, 1);
            console().print_line({U"x"});
            const Cell written = console().screen().cell_at(5, 1);
            // Example: foreground 30 on background 9 is stored as 14 on 1, blinking. The border,
            // given the same 9, is not reduced and stays 9.
            EXPECT_EQ(written.fg, foreground % 16);
            EXPECT_EQ(written.bg, background % 8);
            EXPECT_EQ(written.blink, foreground >= 16);
            EXPECT_EQ(console().border(), background);
        }
    }
}

TEST_F(ConsoleTest, ScrollingBlanksRow24InTheCurrentColours) {
    console().set_colors(7, 1, 1);
    console().move_to(24, 1);
    console().end_line();
    EXPECT_EQ(console().screen().cell_at(24, 40).bg, 1);
    // Row 23 now holds what was row 24, so it keeps the background it had before set_colors. Only
    // the row that scrolling uncovers takes the new one.
    EXPECT_EQ(console().screen().cell_at(23, 40).bg, 0);
}

TEST_F(ConsoleTest, GlyphsAreCodePage866) {
    EXPECT_EQ(console().glyph(201) + console().repeat_glyph(3, 205) + console().glyph(187),
              U"╔═══╗");
    EXPECT_EQ(
        console().glyph(186) + console().glyph(200) + console().glyph(188) + console().glyph(196),
        U"║╚╝─");
    EXPECT_EQ(console().glyph(128) + console().glyph(175) + console().glyph(224) +
                  console().glyph(239) + console().glyph(240),
              U"АпряЁ");
    // A count of zero is allowed and gives an empty string, not an error.
    EXPECT_EQ(console().repeat_glyph(0, 65), U"");
}

// --- line input -------------------------------------------------------------------------------

TEST_F(ConsoleTest, ReadLineEchoesAfterThePromptAndReturnsTheLine) {
    console().move_to(22, 2);
    harness_.terminal.type("12\r");
    EXPECT_EQ(console().read_line("Выбор"), "12");
    // The prompt starts at column 2 and read_line adds "? " itself, which puts the answer at
    // column 9. Column 1 is compared to show that nothing is drawn before the prompt.
    EXPECT_EQ(text(22, 1, 10), " Выбор? 12");
    expect_cursor(23, 1);
}

TEST_F(ConsoleTest, ReadLineEditsWithBackspaceLeftAndEsc) {
    struct Edit {
        const char* name;
        std::vector<Key> keys;
        std::string line;
    };
    const Key backspace = Key::of(KeyKind::Backspace);
    const Key left = Key::of(KeyKind::Left);
    const Key esc = Key::of(KeyKind::Esc);
    const Key other = Key::of(KeyKind::Other);
    const Edit cases[] = {
        {"backspace removes the last character",
         {Key::character('1'), Key::character('2'), backspace},
         "1"},
        {"left arrow acts as backspace", {Key::character('1'), Key::character('2'), left}, "1"},
        {"backspace on an empty line does nothing", {backspace, Key::character('3')}, "3"},
        {"esc erases everything",
         {Key::character('4'), Key::character('5'), esc, Key::character('6')},
         "6"},
        {"other keys change nothing", {Key::character('7'), other, other}, "7"},
    };
    for (const Edit& edit : cases) {
        SCOPED_TRACE(edit.name);
        Harness fresh;
        fresh.console.move_to(10, 1);
        // Special keys have to be pressed one by one, as the tables hold Key values and not
        // characters.
        for (const Key& key : edit.keys) fresh.terminal.press(key);
        fresh.terminal.type("\r");
        EXPECT_EQ(fresh.console.read_line("P"), edit.line);
        // The width is the three cells of "P? ", the line, and one more. That last cell must be
        // blank, which shows that an erased character has also gone from the screen.
        EXPECT_EQ(fresh.text(10, 1, 4 + static_cast<int>(edit.line.size())),
                  "P? " + edit.line + " ");
    }
}

TEST_F(ConsoleTest, LongLineWrapsAndBackspaceCrossesTheRowBoundary) {
    console().move_to(10, 70);
    // The prompt "? " takes columns 70 and 71; nine keys fill 72..80, the tenth goes to row 11.
    harness_.terminal.type("abcdefghij");
    harness_.terminal.press(Key::of(KeyKind::Backspace));
    harness_.terminal.press(Key::of(KeyKind::Backspace));
    harness_.terminal.type("Z\r");
    // The two backspaces remove j from row 11 and i from column 80, so Z takes column 80. Filling
    // that column moves the cursor to row 11, and Enter then takes it to row 12.
    EXPECT_EQ(console().read_line(""), "abcdefghZ");
    EXPECT_EQ(text(10, 70, 80), "? abcdefghZ");
    EXPECT_EQ(text(11, 1, 2), "  ");
    expect_cursor(12, 1);
}

TEST_F(ConsoleTest, EscOnAWrappedLineLeavesTheCursorAfterThePrompt) {
    console().move_to(22, 2);
    // The prompt with its "? " takes columns 2 to 9, so 71 of the digits stand on row 22 and 29 on
    // row 23. Esc has to clear both rows and bring the cursor back up.
    harness_.terminal.type(std::string(100, '9'));
    harness_.terminal.press(Key::of(KeyKind::Esc));
    harness_.terminal.type("5\r");
    EXPECT_EQ(console().read_line("Выбери"), "5");
    EXPECT_EQ(text(22, 2, 11), "Выбери? 5 ");
    EXPECT_EQ(row(23), std::string(80, ' '));
}

TEST_F(ConsoleTest, LineHoldsAtMost255Characters) {
    console().move_to(20, 1);
    // The 256th character is dropped without ending the line; the Enter after it still counts.
    harness_.terminal.type(std::string(255, '1') + "2\r");
    EXPECT_EQ(console().read_line(""), std::string(255, '1'));
}

TEST_F(ConsoleTest, TypingPastRow24ScrollsTheWindow) {
    console().move_to(1, 1);
    console().print_line({text_of("верх")});
    console().move_to(24, 1);
    // "? " takes two columns, so 78 of the digits fit on the first row and 7 go to the next, which
    // is what the rows below are checked for.
    harness_.terminal.type(std::string(85, '7') + "\r");
    EXPECT_EQ(console().read_line(""), std::string(85, '7'));
    EXPECT_EQ(text(1, 1, 4), "    ") << "row 1 scrolled away";
    // Two scrolls: one when the typing passed column 80, one when the line was ended.
    EXPECT_EQ(text(22, 1, 3), "? 7");
    EXPECT_EQ(text(23, 1, 8), "7777777 ");
    EXPECT_EQ(row(24), std::string(80, ' '));
}

TEST_F(ConsoleTest, ReadLineShowsAHiddenCursorOnlyWhileTyping) {
    // The third argument hides the cursor. read_line must put that state back when it returns, so
    // a screen that hid the cursor need not hide it again.
    console().move_to(5, 1, false);
    harness_.terminal.type("\r");
    (void)console().read_line("");
    EXPECT_FALSE(console().cursor_visible());
}

// --- blanking the last answer -----------------------------------------------------------------

TEST_F(ConsoleTest, BlankingTheLastAnswerErasesOnlyWhatTheEditedLineLeft) {
    struct Typing {
        const char* name;
        int row;
        int column;
        std::string keys;
        // Written out by hand and not taken from the console, so the test does not depend on the
        // position it is meant to check. With "P? " from column 70, the first letter stands at
        // column 73.
        int first_row;  // of the first typed character; the rest follow it
        int first_column;
    };
    const Typing cases[] = {
        {"a short answer", 22, 2, "4\r", 22, 5},
        {"an answer shortened by backspace", 22, 2, "123\b\b\r", 22, 5},
        {"an answer wrapped to the next row", 10, 70, "abcdefghijk\r", 10, 73},
    };
    for (const Typing& c : cases) {
        SCOPED_TRACE(c.name);
        Harness fresh;
        fresh.console.set_colors(7, 1, 1);
        fresh.console.move_to(c.row, c.column);
        fresh.terminal.type(c.keys);
        const std::string line = fresh.console.read_line("P");
        // The colours change between typing and blanking, so the test can tell which are used:
        // blanked cells take the current 15 on 4, not the 7 on 1 they were typed in.
        fresh.console.set_colors(15, 4, 1);
        const Screen before = fresh.console.screen();
        const int cursor_row = fresh.console.cursor_row();
        const int cursor_column = fresh.console.cursor_column();
        fresh.console.blank_last_answer();
        Screen expected = before;
        int row = c.first_row;
        int column = c.first_column;
        // Walks the cells of the line as returned, not of the keys pressed. "123" with two
        // backspaces leaves "1", so one cell changes and the cells already erased keep their old
        // colours.
        for (std::size_t i = 0; i < line.size(); ++i) {
            expected.cell_at(row, column) = Cell{U' ', 15, 4, false};
            if (++column > kColumns) {
                column = 1;
                ++row;
            }
        }
        // Makes sure the blanking is visible at all; otherwise a blank_last_answer that did
        // nothing could pass.
        EXPECT_NE(before, expected);
        EXPECT_EQ(fresh.console.screen(), expected);
        EXPECT_EQ(fresh.console.cursor_row(), cursor_row);
        EXPECT_EQ(fresh.console.cursor_column(), cursor_column);
    }
}

TEST_F(ConsoleTest, BlankingFollowsAnAnswerThatScrolledTheScreen) {
    console().move_to(24, 70);
    harness_.terminal.type(std::string(15, '7') + "\r");
    (void)console().read_line("");
    // Columns 72..80 and 1..6 of the next row held the line; two scrolls moved both up by two.
    EXPECT_EQ(text(22, 70, 80), "? 777777777");
    console().blank_last_answer();
    EXPECT_EQ(text(22, 70, 80), "?          ");
    // Row 23 held the wrapped part of the answer. The prompt on row 22 stays, since only the typed
    // characters are blanked.
    EXPECT_EQ(text(23, 1, 8), std::string(8, ' '));
    expect_cursor(24, 1);
}

// After clear_screen the remembered position no longer belongs to an answer. The new text stands
// exactly where the old answer was, so blanking by a stale position would erase it.
TEST_F(ConsoleTest, BlankingHappensOnceAndNotAfterAClearedScreen) {
    console().move_to(22, 2);
    harness_.terminal.type("55\r");
    (void)console().read_line("P");
    console().clear_screen();
    console().move_to(22, 5);
    console().print_line({text_of("XY")});
    console().blank_last_answer();
    EXPECT_EQ(text(22, 5, 6), "XY");
}

// --- breaks, errors and the interpreter -------------------------------------------------------

TEST_F(ConsoleTest, BreakTakesEffectAtTheNextWriteAndDiscardsPendingKeys) {
    console().move_to(5, 1);
    harness_.terminal.type("1");
    harness_.terminal.press(Key::of(KeyKind::Break));
    harness_.terminal.type("2\r3\r");
    // The break neither ends the line nor appears in it: the 1 before it and the 2 after it are
    // joined, and "3" with its Enter is still waiting.
    EXPECT_EQ(console().read_line(""), "12");
    console().move_to(6, 1);  // not a write: nothing happens yet
    // The first write notices the break. It ends the program before drawing its own text, so row 6
    // stays blank, and it throws away the keys still waiting.
    const auto end = ends([&] { console().write_text(std::u32string_view(U"x")); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 0);
    EXPECT_EQ(harness_.terminal.pending_keys(), 0U);
    EXPECT_EQ(harness_.tones.drains, 1) << "ends as end_program does, after the tones";
    EXPECT_EQ(text(6, 1, 1), " ");
}

TEST_F(ConsoleTest, TerminationEndsAtOnceWithTheSignal) {
    harness_.terminal.press(Key::terminate(15));
    // Unlike a break, a termination does not wait for the next write: read_line itself returns
    // with the program ended, though no Enter was typed.
    const auto end = ends([&] { (void)console().read_line(""); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->signal, 15);
}

// The callers only return to the program's loop once it has ended: nothing they still ask for
// reaches the screen, the keys, the tones or another program.
TEST_F(ConsoleTest, AnEndedConsoleDoesNothingMore) {
    harness_.terminal.press(Key::terminate(15));
    (void)console().read_line("");
    ASSERT_TRUE(console().ended().has_value());
    const Screen before = console().screen();
    harness_.terminal.type("12\r");
    console().clear_screen();
    console().set_colors(1, 2, 3);
    console().move_to(3, 3);
    console().print_line({U"text"});
    EXPECT_EQ(console().read_line("prompt"), "");
    // Zero is the answer of an ended console, so callers must check ended() before they act on a
    // choice.
    EXPECT_EQ(console().ask_choice("prompt"), 0);
    console().beep();
    console().play_tone(440, 1);
    console().run_command_interpreter("");
    console().end_program(1);
    EXPECT_EQ(console().screen(), before);
    // The "1", the "2" and the Enter are all still there: read_line and ask_choice returned
    // without taking a key.
    EXPECT_EQ(harness_.terminal.pending_keys(), 3U);
    EXPECT_TRUE(harness_.tones.tones.empty());
    EXPECT_TRUE(harness_.launcher.runs.empty());
    EXPECT_EQ(console().ended()->signal, 15) << "the first end stays";
}

TEST_F(ConsoleTest, ForbiddenArgumentsEndWithAnErrorReport) {
    struct Forbidden {
        const char* name;
        std::function<void(Console&)> call;
        // The number printed at the end of the report. It names the console operation that refused
        // its arguments: 1 for move_to, 2 for set_colors, 3 for glyph, 4 for repeat_glyph and 5
        // for play_tone.
        int site;
    };
    const Forbidden cases[] = {
        {"row 0", [](Console& c) { c.move_to(0, 1); }, 1},
        {"row 26", [](Console& c) { c.move_to(26, 1); }, 1},
        {"column 81", [](Console& c) { c.move_to(1, 81); }, 1},
        {"foreground 32", [](Console& c) { c.set_colors(32, 0, 0); }, 2},
        {"background 16", [](Console& c) { c.set_colors(7, 16, 0); }, 2},
        {"border -1", [](Console& c) { c.set_colors(7, 0, -1); }, 2},
        {"glyph 256", [](Console& c) { (void)c.glyph(256); }, 3},
        {"repeat count 32768", [](Console& c) { (void)c.repeat_glyph(32768, 32); }, 4},
        {"repeat code -1", [](Console& c) { (void)c.repeat_glyph(1, -1); }, 4},
        {"frequency 36", [](Console& c) { c.play_tone(36, 1); }, 5},
        {"negative duration", [](Console& c) { c.play_tone(440, -0.5); }, 5},
        {"duration over 67108864", [](Console& c) { c.play_tone(440, 67108865.0); }, 5},
    };
    for (const Forbidden& forbidden : cases) {
        SCOPED_TRACE(forbidden.name);
        Harness fresh;
        fresh.console.move_to(10, 20);
        // Leaves the cursor in the middle of row 10, so the test also shows that the report starts
        // on a row of its own.
        fresh.console.write_text(std::u32string_view(U"abc"));
        forbidden.call(fresh.console);
        const std::optional<ProgramEnd> end = fresh.console.ended();
        ASSERT_TRUE(end.has_value());
        EXPECT_NE(end->status, 0);
        const std::string report = "Error 5 at pgm-ctr: " + std::to_string(forbidden.site);
        // The report is 21 characters long, and the 22nd cell is compared to show that nothing
        // follows the number.
        EXPECT_EQ(fresh.text(11, 1, 22), report + " ");
        // The screen's text has it too, for a front end that shows it as text.
        ASSERT_FALSE(fresh.console.outline().parts.empty());
        EXPECT_EQ(fresh.console.outline().parts.back().text, report);
        EXPECT_EQ(fresh.console.outline().parts.back().row, 11);
        EXPECT_TRUE(fresh.tones.tones.empty());
    }
}

// The other side of the table above: the highest row, column, colours, repeat count and code pass,
// as do both ends of the frequency and duration ranges. A tone of zero length is still queued,
// hence two tones.
TEST_F(ConsoleTest, LimitsThemselvesAreAllowed) {
    console().move_to(25, 80, true);
    console().set_colors(31, 15, 15);
    (void)console().repeat_glyph(32767, 255);
    console().play_tone(37, 0);
    console().play_tone(32767, 67108864.0);
    EXPECT_EQ(harness_.tones.tones.size(), 2U);
}

TEST_F(ConsoleTest, BeepQueuesEightHundredHertzForFourAndAHalfTicks) {
    console().beep();
    ASSERT_EQ(harness_.tones.tones.size(), 1U);
    EXPECT_EQ(harness_.tones.tones[0], (Tone{800, 4.5}));
}

TEST_F(ConsoleTest, InterpreterComesFromComspecThenShell) {
    struct Setting {
        const char* name;
        std::map<std::string, std::string> environment;
        std::string program;
    };
    const Setting cases[] = {
        {"COMSPEC wins", {{"COMSPEC", "/bin/dash"}, {"SHELL", "/bin/bash"}}, "/bin/dash"},
        {"SHELL when COMSPEC is unset", {{"SHELL", "/bin/bash"}}, "/bin/bash"},
        {"SHELL when COMSPEC is empty", {{"COMSPEC", ""}, {"SHELL", "/bin/bash"}}, "/bin/bash"},
    };
    for (const Setting& setting : cases) {
        SCOPED_TRACE(setting.name);
        Harness fresh;
        fresh.environment = setting.environment;
        fresh.console.move_to(12, 7, false);
        // An empty command opens the interpreter by itself, so the arguments hold the program and
        // nothing else.
        fresh.console.run_command_interpreter("");
        ASSERT_EQ(fresh.launcher.runs.size(), 1U);
        EXPECT_EQ(fresh.launcher.runs[0], std::vector<std::string>{setting.program});
        // The terminal is handed over once and taken back once. A missing resume would leave it in
        // the other program's hands, and the cursor must come back where it was, still hidden.
        EXPECT_EQ(fresh.terminal.suspensions, 1);
        EXPECT_EQ(fresh.terminal.resumptions, 1);
        EXPECT_EQ(fresh.console.cursor_row(), 12);
        EXPECT_EQ(fresh.console.cursor_column(), 7);
        EXPECT_FALSE(fresh.console.cursor_visible());
    }
}

TEST_F(ConsoleTest, ACommandIsPassedInTheShellsDashCForm) {
    harness_.environment["SHELL"] = "/bin/sh";
    console().run_command_interpreter("echo hi");
    ASSERT_EQ(harness_.launcher.runs.size(), 1U);
    EXPECT_EQ(harness_.launcher.runs[0], (std::vector<std::string>{"/bin/sh", "-c", "echo hi"}));
}

TEST_F(ConsoleTest, InterpreterFaultsEndWithTheirErrorNumber) {
    struct Fault {
        const char* name;
        std::map<std::string, std::string> environment;
        // What the launcher reports: 0 for a start that worked, otherwise the error number that
        // goes into the report. The first case leaves it at 0, so its error 5 can only come from
        // the missing name.
        int launch_result;
        std::string report;
    };
    const Fault cases[] = {
        {"no interpreter named", {}, 0, "Error 5 at pgm-ctr: 6"},
        {"the interpreter cannot start", {{"COMSPEC", "/nonexistent"}}, 2, "Error 2 at pgm-ctr: 6"},
    };
    for (const Fault& fault : cases) {
        SCOPED_TRACE(fault.name);
        Harness fresh;
        fresh.environment = fault.environment;
        fresh.launcher.result = fault.launch_result;
        fresh.console.move_to(23, 1);
        fresh.console.run_command_interpreter("");
        const std::optional<ProgramEnd> end = fresh.console.ended();
        ASSERT_TRUE(end.has_value());
        EXPECT_NE(end->status, 0);
        // The fault leaves the cursor at the start of row 23, and the report still goes to the row
        // below it.
        EXPECT_EQ(fresh.text(24, 1, static_cast<int>(fault.report.size())), fault.report);
    }
}

TEST(DispatchChoice, SelectsOnlyListedEntries) {
    const std::array<char, 3> steps{'a', 'b', 'c'};
    EXPECT_EQ(dispatch_choice<char>(1, steps), 'a');
    EXPECT_EQ(dispatch_choice<char>(3, steps), 'c');
    // Choices count from 1, so 0 and 4 are the nearest misses for three entries. The two extremes
    // guard the step from choice to index, where a negative number must not turn into a large
    // valid-looking position.
    for (const int unlisted : {0, -1, 4, 32767, -32768}) {
        SCOPED_TRACE(unlisted);
        EXPECT_FALSE(dispatch_choice<char>(unlisted, steps).has_value());
    }
}

}  // namespace
}  // namespace veldoran
