#pragma once

namespace veldoran {

// Whether $TERM names a terminal whose cursor can be placed anywhere: on a "dumb", unknown or
// unset terminal the screen cannot be shown, and ncurses would draw nothing at all.
bool can_draw_full_screen();

}  // namespace veldoran
