// platform/terminal/: the terminal front end: terminfo, keys, painting, signals, its state.
#include "platform/terminal/colour_mapping.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace veldoran {
namespace {

// PC palette order (black, blue, green, cyan, red, magenta, brown, grey) in ANSI numbers.
constexpr std::array<int, 8> kAnsiColour{0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int terminal_colour(int pc_colour, const TerminalPalette& palette) {
    const int dark = pc_colour % 8;
    const int base = palette.pc_order ? dark : kAnsiColour[static_cast<std::size_t>(dark)];
    return pc_colour >= 8 && palette.bright_colours ? base + 8 : base;
}

PaintCell paint_cell(const Cell& cell, const TerminalPalette& palette) {
    return PaintCell{cell.ch, static_cast<std::int8_t>(terminal_colour(cell.fg, palette)),
                     static_cast<std::int8_t>(terminal_colour(cell.bg, palette)),
                     cell.fg >= 8 && !palette.bright_colours, cell.blink};
}

}  // namespace veldoran
