/*
 * Checks paint_cell and terminal_colour against one hand-written table, for three terminal
 * palettes. The first test crosses the sixteen foregrounds with eight backgrounds and both blink
 * states; the second asks for the bare colour number. Both read the same rows, so an edit to the
 * table changes what both expect.
 */
#include "platform/terminal/colour_mapping.hpp"

#include <gtest/gtest.h>

#include <array>

namespace veldoran {
namespace {

// The terminal colour each PC colour must show as, written out by hand: the PC palette is
// black, blue, green, cyan, red, magenta, brown, grey, then the same eight bright.
struct Expected {
    int pc;
    int ansi_16;  // a 16-colour terminal numbering colours as ANSI does
    int ansi_8;   // an 8-colour one: the dark half, drawn bold
    // An 8-colour terminal that keeps the PC numbering: the low three bits of pc, so 12 becomes 4.
    int pc_order_8;
};

// Rows must stay in order of pc, because backgrounds are looked up by index. The ANSI columns swap
// the red and blue bits: PC 3 (011) becomes 6 (110), and PC 9 (1001) becomes 12 (1100).
constexpr std::array<Expected, 16> kColours{{
    {0, 0, 0, 0},
    {1, 4, 4, 1},
    {2, 2, 2, 2},
    {3, 6, 6, 3},
    {4, 1, 1, 4},
    {5, 5, 5, 5},
    {6, 3, 3, 6},
    {7, 7, 7, 7},
    {8, 8, 0, 0},
    {9, 12, 4, 1},
    {10, 10, 2, 2},
    {11, 14, 6, 3},
    {12, 9, 1, 4},
    {13, 13, 5, 5},
    {14, 11, 3, 6},
    {15, 15, 7, 7},
}};

constexpr TerminalPalette kAnsi16{.bright_colours = true, .pc_order = false};
constexpr TerminalPalette kAnsi8{.bright_colours = false, .pc_order = false};
constexpr TerminalPalette kPcOrder8{.bright_colours = false, .pc_order = true};

TEST(ColourMapping, EveryForegroundOnEveryBackgroundBlinkingOrNot) {
    for (const Expected& fg : kColours) {
        for (int bg = 0; bg < 8; ++bg) {
            for (const bool blink : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "PC " << fg.pc << " on " << bg << (blink ? " blinking" : ""));
                const Cell cell{U'Ж', static_cast<std::uint8_t>(fg.pc),
                                static_cast<std::uint8_t>(bg), blink};
                // For colours 0 to 7 the two ANSI columns agree, so one background value serves
                // both ANSI palettes.
                const int bg_ansi = kColours[static_cast<std::size_t>(bg)].ansi_16;
                EXPECT_EQ(paint_cell(cell, kAnsi16),
                          (PaintCell{U'Ж', static_cast<std::int8_t>(fg.ansi_16),
                                     static_cast<std::int8_t>(bg_ansi), false, blink}));
                // Bold carries the brightness that the colour number loses: PC 4 and PC 12 both
                // become 1, but only 12 is bold.
                EXPECT_EQ(paint_cell(cell, kAnsi8),
                          (PaintCell{U'Ж', static_cast<std::int8_t>(fg.ansi_8),
                                     static_cast<std::int8_t>(bg_ansi), fg.pc >= 8, blink}));
                EXPECT_EQ(paint_cell(cell, kPcOrder8),
                          (PaintCell{U'Ж', static_cast<std::int8_t>(fg.pc_order_8),
                                     static_cast<std::int8_t>(bg), fg.pc >= 8, blink}));
            }
        }
    }
}

TEST(ColourMapping, BorderColoursFollowTheSameTable) {
    for (const Expected& colour : kColours) {
        SCOPED_TRACE(::testing::Message() << "PC " << colour.pc);
        EXPECT_EQ(terminal_colour(colour.pc, kAnsi16), colour.ansi_16);
        // There is no bold flag in this result, so a bright colour and its dark twin give the same
        // number here.
        EXPECT_EQ(terminal_colour(colour.pc, kAnsi8), colour.ansi_8);
        EXPECT_EQ(terminal_colour(colour.pc, kPcOrder8), colour.pc_order_8);
    }
}

}  // namespace
}  // namespace veldoran
