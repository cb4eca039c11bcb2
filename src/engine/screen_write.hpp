#pragma once
// Fixed screen content as data: texts at positions, or following the previous write.

#include <bitset>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"

namespace veldoran {

inline constexpr int kFollows =
    0;  // a write's row when it starts on the row below the previous one

struct ScreenWrite {
    int row = kFollows;
    int column = 1;
    std::string text;            // UTF-8; each character is one cell
    bool group_heading = false;  // heads the options written after it on the same screen
};

// Where a write's characters go: from `row`, `column` on, `length` cells.
struct Placement {
    int row;
    int column;
    int length;
};

// Where each of `writes` lands, placed as `perform` places it on a screen written from the top.
std::vector<Placement> placements(std::span<const ScreenWrite> writes);

// "N- text": the option number N, or 0 for any other line (blanks around it aside).
int option_number(std::string_view line);

// `text` without the blanks at either end.
std::string_view trimmed(std::string_view text);

// Places the cursor (unless the write follows the previous one), writes, ends the line.
void perform(Console& console, const ScreenWrite& write);
void perform_all(Console& console, std::span<const ScreenWrite> writes);

// Which cells of the screen some writes cover, one bit per cell, row by row.
using Cells = std::bitset<kRows * kColumns>;

// The cells `writes` cover, each write placed as `perform` places it.
Cells cells_of(std::span<const ScreenWrite> writes);
// The cells of `length` characters written from `at` on, within its row.
Cells cells_of(int row, int column, int length);

// Writes a blank, in the current colours, over each of `cells`; the cursor is left anywhere.
void erase(Console& console, const Cells& cells);

}  // namespace veldoran
