#pragma once
// PC text-mode colours as the terminal numbers them. Pure, so every colour can be checked.

#include "console/screen.hpp"
#include "platform/terminal/screen_painter.hpp"

namespace veldoran {

struct TerminalPalette {
    bool bright_colours = false;  // 16 colours: PC 8..15 have numbers of their own
    bool pc_order = false;        // setf/setb number colours in the PC palette's order
};

// The terminal colour that shows PC colour `pc_colour` (0..15); without bright colours
// PC 8..15 fall back to their dark halves (and the cell is drawn bold).
int terminal_colour(int pc_colour, const TerminalPalette& palette);

// A console cell as the painter draws it.
PaintCell paint_cell(const Cell& cell, const TerminalPalette& palette);

}  // namespace veldoran
