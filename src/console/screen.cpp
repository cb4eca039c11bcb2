/*
 * Turns the character grid into UTF-8 text row by row; colours and blink are left out, and no
 * newline follows the last row.
 */
#include "console/screen.hpp"

#include "console/cp866.hpp"

namespace veldoran {

std::string Screen::row_text(int row) const {
    std::u32string text;
    for (int column = 1; column <= kColumns; ++column) text.push_back(cell_at(row, column).ch);
    return encode_utf8(text);
}

std::string Screen::dump() const {
    std::string out;
    for (int row = 1; row <= kRows; ++row) {
        out += row_text(row);
        if (row < kRows) out += '\n';
    }
    return out;
}

}  // namespace veldoran
