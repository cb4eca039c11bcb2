/*
 * Draws frames and a screen header on a fresh fake-backed console in each test, then reads back
 * cells and cursor state to pin down which columns, rows and colours change.
 */
#include "screens/drawing.hpp"

#include <gtest/gtest.h>

#include "support/fakes.hpp"

namespace veldoran {
namespace {

using testing::Harness;

TEST(DoubleFrame, ReplacesOnlyItsOwnCells) {
    Harness harness;
    for (int row = 9; row <= 15; ++row) {
        harness.console.move_to(row, 1);
        harness.console.print_line({std::u32string(60, U'x')});
    }
    // The box is top row, left column, inner width and inner height: the right edge falls at 29 +
    // 21 + 1 = 51 and the bottom edge at 10 + 3 + 1 = 14, so the x cells around it must survive.
    draw_double_frame(harness.console, FrameBox{10, 29, 21, 3});
    EXPECT_EQ(harness.text(9, 1, 60), std::string(60, 'x'));
    EXPECT_EQ(harness.text(10, 27, 53), "xx╔═════════════════════╗xx");
    EXPECT_EQ(harness.text(12, 28, 52), "x║                     ║x");
    EXPECT_EQ(harness.text(14, 28, 52), "x╚═════════════════════╝x");
    EXPECT_EQ(harness.text(15, 1, 60), std::string(60, 'x'));
    EXPECT_FALSE(harness.console.cursor_visible());
    EXPECT_EQ(harness.console.cursor_row(), 15);
    EXPECT_EQ(harness.console.cursor_column(), 1);
}

TEST(DoubleFrame, WidestFrameEndsAtColumn78WithoutWrapping) {
    Harness harness;
    // The right edge is 3 + 74 + 1 = 78 and the bottom row 10 + 4 + 1 = 15, so row 16 must stay
    // blank.
    draw_double_frame(harness.console, FrameBox{10, 3, 74, 4});
    EXPECT_EQ(harness.text(10, 78, 80), "╗  ");
    EXPECT_EQ(harness.text(15, 3, 3), "╚");
    EXPECT_EQ(harness.text(15, 78, 78), "╝");
    EXPECT_EQ(harness.text(16, 1, 80), std::string(80, ' '));
}

TEST(ScreenHeader, ClearsToBlueAndWritesTheTitleOverTheRule) {
    Harness harness;
    harness.console.set_colors(7, 1, 0);
    harness.console.move_to(5, 5);
    harness.console.print_line({U"old"});
    show_screen_header(harness.console, Header{"ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ", 21});
    // The 38-character title runs from column 21 to 58, leaving two rule cells visible on either
    // side.
    EXPECT_EQ(harness.text(2, 19, 60), "──ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ──");
    EXPECT_EQ(harness.text(2, 1, 1), "─");
    EXPECT_EQ(harness.text(2, 80, 80), "─");
    EXPECT_EQ(harness.text(5, 5, 7), "   ");
    EXPECT_EQ(harness.console.screen().cell_at(25, 1).bg, 1);
    EXPECT_EQ(harness.console.border(), 1);
    EXPECT_FALSE(harness.console.cursor_visible());
}

}  // namespace
}  // namespace veldoran
