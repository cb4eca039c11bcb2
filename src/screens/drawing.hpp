#pragma once
// The header of every consultation screen and the double-line frame around menus and verdicts.

#include <string_view>

#include "console/console.hpp"

namespace veldoran {

struct Header {
    std::string_view title;
    int column;
    std::string_view subtitle = {};  // on row 3, if any
    int subtitle_column = 1;
};

struct FrameBox {
    int row;
    int column;
    int inner_width;
    int inner_height;
};

// The horizontal rule on row 2, hiding the cursor; the caller has set the colours.
void draw_title_rule(Console& console, std::string_view title, int column);

// Clears the screen, sets light grey on blue with a blue border and draws the title rule and
// the subtitle.
void show_screen_header(Console& console, const Header& header);

void draw_double_frame(Console& console, const FrameBox& box);

}  // namespace veldoran
