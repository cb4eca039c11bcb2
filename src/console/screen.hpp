#pragma once
// The 25 x 80 colour character grid as a plain value.

#include <array>
#include <cstdint>
#include <string>

namespace veldoran {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
// Rows 1..24 scroll; row 25 stands outside the scrolling window.
inline constexpr int kScrollRows = 24;

struct Cell {
    char32_t ch = U' ';
    std::uint8_t fg = 7;  // 0..15
    std::uint8_t bg = 0;  // 0..7
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

class Screen {
  public:
    // Positions are 1-based.
    const Cell& cell_at(int row, int column) const { return cells_[index(row, column)]; }
    Cell& cell_at(int row, int column) { return cells_[index(row, column)]; }

    // One row as UTF-8, trailing blanks kept; `dump` is all 25 rows joined by newlines.
    std::string row_text(int row) const;
    std::string dump() const;

    bool operator==(const Screen&) const = default;

  private:
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
    }
    std::array<Cell, kRows * kColumns> cells_{};
};

}  // namespace veldoran
