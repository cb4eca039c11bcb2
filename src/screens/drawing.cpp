/*
 * Paints the screen header and the double-line frames through the console, placing the cursor and
 * printing glyphs by number. Titles come in as UTF-8 and are decoded before printing. Later output
 * covers earlier output, so the order of the calls matters.
 */
#include "screens/drawing.hpp"

#include "console/cp866.hpp"
#include "screens/colours.hpp"

namespace veldoran {
namespace {

constexpr int kRule = 196;
constexpr int kTopLeft = 201;
constexpr int kHorizontal = 205;
constexpr int kTopRight = 187;
constexpr int kVertical = 186;
constexpr int kBottomLeft = 200;
constexpr int kBottomRight = 188;
constexpr int kBlank = 32;

// The line takes width + 2 columns, since the left and right glyphs stand outside the fill.
void frame_line(Console& console, int row, int column, int left, int fill, int right, int width) {
    console.move_to(row, column, false);
    console.print_line(
        {console.glyph(left), console.repeat_glyph(width, fill), console.glyph(right)});
}

}  // namespace

void draw_title_rule(Console& console, std::string_view title, int column) {
    console.move_to(2, 1, false);
    console.print_line({console.repeat_glyph(kColumns, kRule)});
    // The title goes over the rule already drawn on this row, replacing part of it.
    console.move_to(2, column);
    console.print_line({decode_utf8(title)});
}

void show_screen_header(Console& console, const Header& header) {
    console.clear_screen();
    console.set_colors(kLightGrey, kBlue, kBlue);
    draw_title_rule(console, header.title, header.column);
    if (header.subtitle.empty()) return;
    console.move_to(3, header.subtitle_column);
    console.print_line({decode_utf8(header.subtitle)});
}

void draw_double_frame(Console& console, const FrameBox& box) {
    const int width = box.inner_width;
    frame_line(console, box.row, box.column, kTopLeft, kHorizontal, kTopRight, width);
    // With row 5 and inner_height 3, the top is on row 5, the sides on 6 to 8 and the bottom on 9.
    // The blank fill wipes what was inside.
    for (int k = 1; k <= box.inner_height; ++k) {
        frame_line(console, box.row + k, box.column, kVertical, kBlank, kVertical, width);
    }
    frame_line(console, box.row + box.inner_height + 1, box.column, kBottomLeft, kHorizontal,
               kBottomRight, width);
}

}  // namespace veldoran
