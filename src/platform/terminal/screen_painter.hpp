#pragma once
// Turns the grid the terminal should show into the fewest bytes that get it there from what it
// shows now. Pure: the control strings come in from terminfo, the bytes go out as a string.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veldoran {

// A terminal cell in terminal colours: 0..15, or kDefaultColour for the terminal's own.
// Eight bytes, so the grids stay small.
struct PaintCell {
    char32_t ch = U' ';
    std::int8_t fg = -1;
    std::int8_t bg = -1;
    bool bold = false;
    bool blink = false;
    bool operator==(const PaintCell&) const = default;
};

inline constexpr int kDefaultColour = -1;

// Window sides beyond what any screen shows are too large to matter: the grid takes the top
// left of a frame this large at most.
inline constexpr int kLargestSide = 1000;

// The whole terminal window: rows x columns cells, 0-based, and the cursor.
struct PaintFrame {
    int rows = 0;
    int columns = 0;
    std::vector<PaintCell> cells;
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_visible = true;

    PaintFrame(int rows_, int columns_)
        : rows(rows_), columns(columns_), cells(static_cast<std::size_t>(rows_ * columns_)) {}
    PaintCell& at(int row, int column) { return cells[index(row, column)]; }
    const PaintCell& at(int row, int column) const { return cells[index(row, column)]; }

  private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row * columns + column);
    }
};

// The terminal's control strings; an empty string means the terminal lacks it.
struct TerminalCodes {
    std::function<std::string(int row, int column)> cursor_to;  // 0-based
    std::function<std::string(int colour)> foreground;          // 0..15; empty: no colours
    std::function<std::string(int colour)> background;
    std::string default_colours;  // back to the terminal's own colours
    std::string attributes_off;
    std::string bold;
    std::string blink;
    std::string clear_screen;
    std::string clear_to_line_end;
    std::string cursor_left;
    std::string hide_cursor;
    std::string show_cursor;
    bool erase_uses_background = false;  // clears fill with the current background
    // A character's bytes in the terminal's encoding; empty: UTF-8.
    std::function<std::string(char32_t ch)> glyph;
};

class ScreenPainter {
  public:
    explicit ScreenPainter(TerminalCodes codes) : codes_(std::move(codes)) {}

    // The bytes that turn the terminal's contents into `frame`. The first call, and the first
    // after `forget` or a change of size, clears and draws everything.
    std::string paint(const PaintFrame& frame);
    // The terminal's contents and modes are no longer known (another program ran, or the
    // window changed): the next paint starts from a clear screen.
    void forget() { known_ = false; }
    // Plain attributes again, for whoever writes to the terminal next.
    std::string release();

  private:
    struct Pen {
        std::int8_t fg = kDefaultColour;
        std::int8_t bg = kDefaultColour;
        bool bold = false;
        bool blink = false;
        bool operator==(const Pen&) const = default;
    };

    void paint_cells(const PaintFrame& frame);
    void start_over(const PaintFrame& frame);
    void clear_to(const Pen& pen, const PaintFrame& frame);
    void paint_row(const PaintFrame& frame, int row);
    bool blank_to_line_end(const PaintFrame& frame, int row, int column) const;
    void move_to(int row, int column);
    void use_pen(const Pen& pen);
    void put(const PaintFrame& frame, int row, int column);
    bool same(const PaintCell& shown, const PaintCell& wanted) const;
    std::int8_t most_common_blank_background(const PaintFrame& frame) const;
    int changed_blanks_with(const PaintFrame& frame, int background) const;

    TerminalCodes codes_;
    std::string out_;
    bool known_ = false;
    std::vector<PaintCell> shown_;
    int rows_ = 0;
    int columns_ = 0;
    int row_ = -1;  // the terminal's cursor; -1: unknown
    int column_ = -1;
    bool cursor_visible_ = true;
    bool cursor_known_ = false;
    Pen pen_;
    bool pen_known_ = false;
};

}  // namespace veldoran
