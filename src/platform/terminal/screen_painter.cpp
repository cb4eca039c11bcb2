/*
 * Compares each wanted cell with shown_, a record of what the terminal holds, and appends to out_
 * the bytes for the cells that differ. A paint either starts over from a clear or keeps the
 * screen, then goes row by row and places the cursor last. The record, the cursor position (row_,
 * column_) and the pen (pen_) model the terminal's state, so each step that emits bytes must
 * update them too. The caller has to write the returned bytes in full and in order, or the model
 * and the terminal drift apart.
 */
#include "platform/terminal/screen_painter.hpp"

#include <array>

#include "console/cp866.hpp"

namespace veldoran {
namespace {

// Re-sending a few unchanged cells is cheaper than a cursor address (six bytes or more).
constexpr int kRewriteLimit = 4;
// Below this many cells an erase to the line's end costs more than blanks.
constexpr int kEraseMinimum = 4;

// The U'\0' that clear_to leaves as a mark is not blank, so same() cannot take an unknown cell for
// a wanted space.
bool is_blank(const PaintCell& cell) {
    return cell.ch == U' ';
}

}  // namespace

std::string ScreenPainter::paint(const PaintFrame& frame) {
    out_.clear();
    if (codes_.foreground) {
        paint_cells(frame);
    } else {
        // With all colours at the default, use_pen never reaches the empty foreground and
        // background functions, which would throw when called. Bold and blink survive.
        PaintFrame colourless = frame;
        for (PaintCell& cell : colourless.cells) cell.fg = cell.bg = kDefaultColour;
        paint_cells(colourless);
    }
    return out_;
}

void ScreenPainter::paint_cells(const PaintFrame& frame) {
    if (!known_ || frame.rows != rows_ || frame.columns != columns_) {
        start_over(frame);
    } else if (codes_.erase_uses_background) {
        // A screen that turns mostly into blanks of one colour is cleared first.
        const std::int8_t background = most_common_blank_background(frame);
        // On 80 x 25 the limit is 2000 / 3 = 666, so the clear happens from 667 changed blanks up.
        // The rows below then redraw whatever else it wiped.
        if (changed_blanks_with(frame, background) > frame.rows * frame.columns / 3) {
            clear_to(Pen{pen_.fg, background, pen_.bold, pen_.blink}, frame);
        }
    }
    for (int row = 0; row < frame.rows; ++row) paint_row(frame, row);
    move_to(frame.cursor_row, frame.cursor_column);
    if (!cursor_known_ || frame.cursor_visible != cursor_visible_) {
        out_ += frame.cursor_visible ? codes_.show_cursor : codes_.hide_cursor;
        cursor_visible_ = frame.cursor_visible;
        cursor_known_ = true;
    }
}

// The codes bypass out_ and go straight to the caller. Contents and cursor stay on record, so a
// later paint can carry on without a clear.
std::string ScreenPainter::release() {
    pen_ = Pen{};
    pen_known_ = true;
    return codes_.attributes_off;
}

void ScreenPainter::start_over(const PaintFrame& frame) {
    rows_ = frame.rows;
    columns_ = frame.columns;
    // Sized before clear_to, which only marks existing cells when the terminal has no clear
    // string.
    shown_.assign(frame.cells.size(), PaintCell{});
    cursor_known_ = false;
    out_ += codes_.attributes_off;
    pen_ = Pen{};
    pen_known_ = true;
    const std::int8_t background =
        codes_.erase_uses_background ? most_common_blank_background(frame) : kDefaultColour;
    clear_to(Pen{kDefaultColour, background, false, false}, frame);
    known_ = true;
}

void ScreenPainter::clear_to(const Pen& pen, const PaintFrame& frame) {
    if (codes_.clear_screen.empty()) {
        // Without a clear every cell is written: nothing shown can be trusted.
        for (PaintCell& cell : shown_) cell.ch = U'\0';
        row_ = column_ = -1;
        return;
    }
    use_pen(pen);
    out_ += codes_.clear_screen;
    const PaintCell blank{U' ', pen_.fg, pen_.bg, false, false};
    shown_.assign(static_cast<std::size_t>(frame.rows * frame.columns), blank);
    // The terminal's clear string also homes the cursor.
    row_ = column_ = 0;
}

void ScreenPainter::paint_row(const PaintFrame& frame, int row) {
    for (int column = 0; column < frame.columns; ++column) {
        const PaintCell& cell = frame.at(row, column);
        if (same(shown_[static_cast<std::size_t>(row * columns_ + column)], cell)) continue;
        if (is_blank(cell) && frame.columns - column >= kEraseMinimum &&
            blank_to_line_end(frame, row, column)) {
            move_to(row, column);
            // A blank shows just its background, so keeping the rest of the pen saves bytes. The
            // erase leaves the cursor where it is, hence row_ and column_ stay as they are.
            use_pen(Pen{pen_.fg, cell.bg, pen_.bold, pen_.blink});
            out_ += codes_.clear_to_line_end;
            for (int rest = column; rest < frame.columns; ++rest) {
                shown_[static_cast<std::size_t>(row * columns_ + rest)] =
                    PaintCell{U' ', pen_.fg, pen_.bg, false, false};
            }
            return;
        }
        // With the cursor at column 10, a change at 14 rewrites 10 to 13 and then 14; a change at
        // 15 gets a cursor move instead.
        if (row_ == row && column_ >= 0 && column_ < column && column - column_ <= kRewriteLimit) {
            while (column_ < column) put(frame, row, column_);
        } else {
            move_to(row, column);
        }
        put(frame, row, column);
    }
}

// Erasing to the line's end gives blanks in the current background only where the terminal
// erases with it; elsewhere only where the blanks want the terminal's own colours.
bool ScreenPainter::blank_to_line_end(const PaintFrame& frame, int row, int column) const {
    if (codes_.clear_to_line_end.empty()) return false;
    const int background = frame.at(row, column).bg;
    if (!codes_.erase_uses_background && background != kDefaultColour) return false;
    for (int rest = column; rest < frame.columns; ++rest) {
        const PaintCell& cell = frame.at(row, rest);
        if (!is_blank(cell) || cell.bg != background) return false;
    }
    return true;
}

// Tries the short forms first: nothing, one step left, a carriage return, then a full address. An
// unknown position (-1) always ends in the full address.
void ScreenPainter::move_to(int row, int column) {
    if (row_ == row && column_ == column) return;
    if (row_ == row && column_ == column + 1 && !codes_.cursor_left.empty()) {
        out_ += codes_.cursor_left;
    } else if (row_ == row && column == 0 && column_ > 0) {
        out_ += '\r';
    } else {
        out_ += codes_.cursor_to(row, column);
    }
    row_ = row;
    column_ = column;
}

void ScreenPainter::use_pen(const Pen& pen) {
    if (pen_known_ && pen == pen_) return;
    // Bold and blink are dropped by switching everything off, which loses the colours too;
    // resetting pen_ makes the lines below send them again.
    if (!pen_known_ || (pen_.bold && !pen.bold) || (pen_.blink && !pen.blink)) {
        out_ += codes_.attributes_off;
        pen_ = Pen{};
    }
    if (pen.bold && !pen_.bold) out_ += codes_.bold;
    if (pen.blink && !pen_.blink) out_ += codes_.blink;
    // The default-colours string resets both colours. Going from 7 on 1 to 7 on the default sends
    // it and then foreground 7 again. It also ensures that the setters below are never given
    // kDefaultColour.
    if ((pen.fg == kDefaultColour && pen_.fg != kDefaultColour) ||
        (pen.bg == kDefaultColour && pen_.bg != kDefaultColour)) {
        out_ += codes_.default_colours;
        pen_.fg = pen_.bg = kDefaultColour;
    }
    if (pen.fg != pen_.fg) out_ += codes_.foreground(pen.fg);
    if (pen.bg != pen_.bg) out_ += codes_.background(pen.bg);
    pen_ = pen;
    pen_known_ = true;
}

// Writes at the terminal's cursor without moving there, so the caller must have it at row, column
// already.
void ScreenPainter::put(const PaintFrame& frame, int row, int column) {
    const PaintCell& cell = frame.at(row, column);
    use_pen(Pen{cell.fg, cell.bg, cell.bold, cell.blink});
    if (codes_.glyph) {
        out_ += codes_.glyph(cell.ch);
    } else {
        append_utf8(out_, cell.ch);
    }
    shown_[static_cast<std::size_t>(row * columns_ + column)] = cell;
    ++column_;
    // In the last column the terminal waits to wrap; where the cursor then is differs by terminal.
    if (column_ >= columns_) row_ = column_ = -1;
}

// Blanks look the same whatever their foreground, boldness or blinking.
bool ScreenPainter::same(const PaintCell& shown, const PaintCell& wanted) const {
    if (shown == wanted) return true;
    return is_blank(shown) && is_blank(wanted) && shown.bg == wanted.bg;
}

std::int8_t ScreenPainter::most_common_blank_background(const PaintFrame& frame) const {
    std::array<int, 17> counts{};  // kDefaultColour and 0..15
    for (const PaintCell& cell : frame.cells) {
        // Backgrounds -1..15 map to slots 0..16; a value outside that range would index past the
        // array.
        if (is_blank(cell)) ++counts[static_cast<std::size_t>(cell.bg + 1)];
    }
    int best = 0;
    for (int colour = 1; colour < 17; ++colour) {
        // A tie keeps the lower colour, and a frame without blanks gives slot 0, the default
        // colour.
        if (counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(best)]) {
            best = colour;
        }
    }
    return static_cast<std::int8_t>(best - 1);
}

// Counts the cells a clear would put right. It indexes shown_ by the frame's cells, so both must
// have the same size, which paint_cells checks first.
int ScreenPainter::changed_blanks_with(const PaintFrame& frame, int background) const {
    int count = 0;
    for (std::size_t i = 0; i < frame.cells.size(); ++i) {
        const PaintCell& cell = frame.cells[i];
        if (is_blank(cell) && cell.bg == background && !same(shown_[i], cell)) ++count;
    }
    return count;
}

}  // namespace veldoran
