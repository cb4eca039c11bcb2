/*
 * Looks up the terminfo string that places the cursor, for the terminal on standard output.
 */
#include "platform/terminal/terminal_check.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace veldoran {

bool can_draw_full_screen() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
    const char* cup = tigetstr("cup");
    const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    // Only now: cup points into the description this frees.
    del_curterm(cur_term);
    return addressable;
}

}  // namespace veldoran
