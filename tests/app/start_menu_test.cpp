// tests/app/: the start screen, the main menu and the program's loop.
#include "app/start_menu.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/consultations.hpp"
#include "support/fakes.hpp"
#include "support/menu_keys.hpp"

namespace veldoran {
namespace {

using testing::Harness;
using testing::main_menu;
using testing::typed;

constexpr const char* kMenuTitle = "НЕОТЛОЖНЫЕ СОСТОЯНИЯ В НЕВРОПАТОЛОГИИ";

// A screen is recognised by one fixed row, here the title on row 2. is_start does the same with
// row 20, so moving either text means changing these helpers.
bool is_menu(const Screen& screen) {
    return screen.row_text(2).find(kMenuTitle) != std::string::npos;
}
bool is_start(const Screen& screen) {
    return screen.row_text(20).find("ЖЕЛАЮ УСПЕХА !") != std::string::npos;
}

int count_menus(const Harness& harness) {
    int menus = 0;
    // The bool adds 0 or 1. Only screens seen at prompts are counted, so a menu drawn without
    // waiting for an answer would not show up here.
    for (const Screen& screen : harness.terminal.screens_at_prompts()) menus += is_menu(screen);
    return menus;
}

// Fractions are rounded to a whole number before the choice is made, with halves going to the even
// neighbour: 1.5 and 2.5 both become 2, 0.5 becomes 0, and 3.4 becomes 3. "&H3" is read as
// hexadecimal. Whatever is not 2 or 3 after that leads to the menu, the empty line and "a"
// included.
TEST(StartScreen, DispatchesEveryChoice) {
    struct Case {
        std::string typed;
        const char* expected;  // what the next prompt shows: "menu", "start" or "interpreter"
    };
    const Case cases[] = {
        {"1", "menu"},   {"2", "interpreter"},   {"3", "start"},         {"", "menu"},
        {"0", "menu"},   {"4", "menu"},          {"8", "menu"},          {"a", "menu"},
        {"-1", "menu"},  {"1.5", "interpreter"}, {"2.5", "interpreter"}, {"3.4", "start"},
        {"0.5", "menu"}, {"&H3", "start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        Harness harness;
        // Gives the interpreter choice a program to start; with neither COMSPEC nor SHELL set, the
        // console ends with an error report instead.
        harness.environment["SHELL"] = "/bin/sh";
        harness.terminal.type(c.typed + "\r");
        const auto end = harness.run_program();
        const std::string expected = c.expected;
        if (expected == "interpreter") {
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(end->status, 0);
            EXPECT_EQ(harness.launcher.runs.size(), 1U);
            EXPECT_TRUE(is_start(harness.console.screen())) << "no menu before the end";
            EXPECT_EQ(harness.console.cursor_row(), 24);
            EXPECT_EQ(harness.console.cursor_column(), 1);
            continue;
        }
        // The typed keys run out at the second prompt, so the run stops without the program having
        // ended. The two recorded screens are the start screen and the one the choice led to.
        EXPECT_FALSE(end.has_value());
        const auto& prompts = harness.terminal.screens_at_prompts();
        ASSERT_EQ(prompts.size(), 2U);
        EXPECT_EQ(is_menu(prompts[1]), expected == "menu");
        EXPECT_EQ(is_start(prompts[1]), expected == "start");
        EXPECT_TRUE(harness.launcher.runs.empty());
    }
}

TEST(MainMenu, QueuesTheChimeEachVisit) {
    Harness harness;
    harness.terminal.type("1\r" + typed(main_menu().again_choice));
    harness.run_program();
    const std::vector<Tone> chime{{554, 10}, {831, 8}, {25000, 8}};
    // Two visits are expected: the first comes from "1" on the start screen, the second from the
    // again choice. The comparison covers the whole queue, so a tone from anywhere else would fail
    // it too.
    std::vector<Tone> twice = chime;
    twice.insert(twice.end(), chime.begin(), chime.end());
    EXPECT_EQ(harness.tones.tones, twice);
}

TEST(MainMenu, LaterVisitsAreBlueAllOver) {
    Harness harness;
    harness.terminal.type("1\r" + typed(main_menu().again_choice));
    harness.run_program();
    const Screen& screen = harness.console.screen();
    // Opposite corners stand for the whole screen, row 25 included. The border stays 0 although
    // the cells are blue, so the two must not be set together.
    EXPECT_EQ(screen.cell_at(1, 1).bg, 1);
    EXPECT_EQ(screen.cell_at(25, 80).bg, 1);
    EXPECT_EQ(harness.console.border(), 0);
    EXPECT_EQ(count_menus(harness), 2);
}

// Two runs are needed because the state is read where each one stops: the first is still waiting
// at the second menu's prompt, the second has left through the exit choice.
TEST(MainMenu, CursorIsHiddenExceptWhileTheAnswerIsTyped) {
    Harness typing;
    typing.terminal.type("1\r" + typed(main_menu().again_choice));
    typing.run_program();
    EXPECT_TRUE(typing.console.cursor_visible()) << "while the second menu's answer is typed";
    Harness answered;
    answered.terminal.type("1\r" + typed(main_menu().exit_choice));
    answered.run_program();
    EXPECT_FALSE(answered.console.cursor_visible());
}

TEST(MainMenu, LongAnswerRunsOverTheCornerAndWraps) {
    Harness harness;
    // No Enter follows, so the line is still being typed when the cells are compared. Columns 55
    // to 80 hold 26 digits, and the 27th lands in column 1 of the next row.
    harness.terminal.type("1\r" + std::string(27, '9'));
    harness.run_program();
    const int row = main_menu().prompt_row;
    EXPECT_EQ(harness.text(row, 55, 80), std::string(26, '9'));
    EXPECT_EQ(harness.text(row + 1, 1, 2), "9 ");
}

TEST(MainMenu, UnlistedChoicesAndTheExitChoiceEndAtOnce) {
    const MenuLayout menu = main_menu();
    const std::string exit = std::to_string(menu.exit_choice);
    // One past again_choice, so it stays unlisted when consultations are added and the menu
    // numbers shift.
    const std::string unlisted = std::to_string(menu.again_choice + 1);
    // Two of the lines reach the exit number by rounding: the exit number with ".4" goes down to
    // it, and the number before it with ".6" goes up to it. 32768 is one more than a signed 16-bit
    // number can hold, and it must end the program like any unlisted choice, without an error.
    for (const std::string& line :
         {exit, std::string(), std::string("0"), unlisted, std::string("a"), std::string("-3"),
          exit + ".4", std::to_string(menu.exit_choice - 1) + ".6", std::string("32768"),
          "&H" + unlisted}) {
        SCOPED_TRACE("typed \"" + line + "\"");
        Harness harness;
        harness.terminal.type("1\r" + line + "\r");
        const auto end = harness.run_program();
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->status, 0);
        EXPECT_TRUE(harness.launcher.runs.empty());
        EXPECT_EQ(harness.tones.drains, 1) << "the chime plays out before the end";
        EXPECT_TRUE(is_menu(harness.console.screen())) << "the last screen stays";
    }
}

// The last one typed with a fraction that rounds to its number.
TEST(MainMenu, EachItemOpensItsConsultation) {
    const auto items = consultations();
    for (std::size_t index = 0; index < items.size(); ++index) {
        const std::string line =
            std::to_string(index + 1) + (index + 1 == items.size() ? ".4" : "");
        SCOPED_TRACE("typed \"" + line + "\"");
        Harness harness;
        harness.terminal.type("1\r" + line + "\r");
        EXPECT_FALSE(harness.run_program().has_value());
        const auto& prompts = harness.terminal.screens_at_prompts();
        // The three prompts are the start screen, the menu and the consultation's own first
        // question.
        ASSERT_EQ(prompts.size(), 3U);
        const std::string_view title = items[index].definition().header.title;
        EXPECT_NE(prompts[2].row_text(2).find(title), std::string::npos);
    }
}

// However many consultations, every item and the prompt stand inside the frame.
TEST(MainMenu, FrameHoldsEveryItemForAnyCount) {
    for (std::size_t count = 1; count <= kMostConsultations; ++count) {
        SCOPED_TRACE(count);
        const MenuLayout menu = menu_layout(count);
        // Items stand two rows apart and the interpreter follows the consultations. With four of
        // them its number is 5, so its row is kFirstMenuItemRow + 8.
        const int last_item_row = kFirstMenuItemRow + 2 * (menu.interpreter_choice - 1);
        EXPECT_LT(last_item_row, menu.frame.row + menu.frame.inner_height);
        EXPECT_EQ(menu.prompt_row, menu.frame.row + menu.frame.inner_height + 1);
        EXPECT_EQ(menu.interpreter_choice, static_cast<int>(count) + 1);
        EXPECT_LT(menu.exit_choice, menu.again_choice);
    }
    // Plain numbers for one count, because the relations above would still hold if the whole
    // layout moved.
    const MenuLayout today = menu_layout(4);
    EXPECT_EQ(today.prompt_row, 19);
    EXPECT_EQ(today.again_choice, 7);
}

TEST(MainMenu, TheInterpreterItemOpensTheInterpreterAndThenEnds) {
    Harness harness;
    harness.environment["COMSPEC"] = "/bin/sh";
    harness.terminal.type("1\r" + typed(main_menu().interpreter_choice));
    const auto end = harness.run_program();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->status, 0);
    ASSERT_EQ(harness.launcher.runs.size(), 1U);
    EXPECT_EQ(harness.launcher.runs[0], std::vector<std::string>{"/bin/sh"});
    // The cursor is one row below the prompt because Enter ended the answer's line; opening the
    // interpreter does not move it.
    EXPECT_EQ(harness.console.cursor_row(), main_menu().prompt_row + 1);
    EXPECT_EQ(harness.console.cursor_column(), 1);
}

TEST(Program, ReturningToTheMenuDoesNotGrowTheStack) {
    // Thousands of menu visits run in a loop of steps; recursion would overflow here.
    constexpr int kVisits = 20000;
    Harness harness;
    // Keeps the run from storing a copy of the screen for each of some 20000 prompts.
    harness.terminal.record_screens = false;
    std::string keys = "1\r";
    for (int visit = 0; visit < kVisits; ++visit) keys += typed(main_menu().again_choice);
    harness.terminal.type(keys + typed(main_menu().exit_choice));
    const auto end = harness.run_program();
    ASSERT_TRUE(end.has_value());
    // Three tones per visit; the extra visit is the first one, opened from the start screen, so
    // 60003 in all.
    EXPECT_EQ(harness.tones.tones.size(), 3U * (kVisits + 1));
}

}  // namespace
}  // namespace veldoran
