/*
 * Puts writes on the console and works out, without drawing, which cells they cover. `placements`
 * follows the cursor as `perform` would move it, so the two must agree on where a following write
 * lands. The cell sets built from it can be combined and handed to `erase`, which blanks just
 * those cells.
 */
#include "engine/screen_write.hpp"

#include <string>

#include "console/cp866.hpp"

namespace veldoran {
namespace {

std::size_t cell_index(int row, int column) {
    // Rows and columns count from 1, bits from 0: row 1, column 1 is bit 0, and row 2, column 1 is
    // bit `kColumns`.
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

}  // namespace

void perform(Console& console, const ScreenWrite& write) {
    // A write marked `kFollows` starts wherever the previous output left the cursor.
    if (write.row != kFollows) console.move_to(write.row, write.column);
    console.print_line({decode_utf8(write.text)});
}

void perform_all(Console& console, std::span<const ScreenWrite> writes) {
    for (const ScreenWrite& write : writes) perform(console, write);
}

Cells cells_of(int row, int column, int length) {
    Cells cells;
    // A row off the screen covers nothing, and a text running past the right edge is cut there;
    // `column` must be at least 1.
    if (row < 1 || row > kRows) return cells;
    for (int c = column; c < column + length && c <= kColumns; ++c) cells.set(cell_index(row, c));
    return cells;
}

std::vector<Placement> placements(std::span<const ScreenWrite> writes) {
    std::vector<Placement> placed;
    int row = 1;
    for (const ScreenWrite& write : writes) {
        // Measured after decoding, since a Cyrillic letter takes two bytes in UTF-8 but one cell.
        const int length = static_cast<int>(decode_utf8(write.text).size());
        const int column = write.row == kFollows ? 1 : write.column;
        if (write.row != kFollows) row = write.row;
        placed.push_back({row, column, length});
        // A text that fills its row to the end has ended that line already.
        row += column - 1 + length == kColumns ? 2 : 1;
    }
    return placed;
}

Cells cells_of(std::span<const ScreenWrite> writes) {
    Cells cells;
    for (const Placement& at : placements(writes)) cells |= cells_of(at.row, at.column, at.length);
    return cells;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int option_number(std::string_view text) {
    const std::string_view line = trimmed(text);
    const auto dash = line.find("- ");
    // With at most three digits the number stays below 1000. "0- text" also gives 0 and so counts
    // as no option.
    if (dash == 0 || dash > 3 || dash == std::string_view::npos) return 0;
    int number = 0;
    for (const char digit : line.substr(0, dash)) {
        if (digit < '0' || digit > '9') return 0;
        number = number * 10 + (digit - '0');
    }
    return number;
}

void erase(Console& console, const Cells& cells) {
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (!cells.test(cell_index(row, column))) continue;
            int length = 1;
            while (column + length <= kColumns && cells.test(cell_index(row, column + length)))
                ++length;
            console.move_to(row, column);
            console.write_text(std::string(static_cast<std::size_t>(length), ' '));
            // The cell after the run is known to be unset or off the screen, so the loop's own
            // step may skip it: a run over columns 3 to 5 resumes at 7.
            column += length;
        }
    }
}

}  // namespace veldoran
