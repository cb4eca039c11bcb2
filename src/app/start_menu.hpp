#pragma once
// The start screen, the main menu and the way out through the command interpreter.

#include <cstddef>

#include "console/console.hpp"
#include "engine/step.hpp"
#include "screens/drawing.hpp"

namespace veldoran {

// The menu for `count` consultations: their items two rows apart from row 8, the way out
// through the interpreter after them, the frame around them with two blank rows below the last
// and the prompt in its bottom line. The choice after the interpreter's ends the program (as
// any unlisted one does), the next draws the menu again.
struct MenuLayout {
    FrameBox frame;
    int prompt_row;
    int interpreter_choice;
    int exit_choice;
    int again_choice;
};

inline constexpr int kFirstMenuItemRow = 8;

constexpr MenuLayout menu_layout(std::size_t count) {
    const int items = static_cast<int>(count) + 1;
    const FrameBox frame{kFirstMenuItemRow - 2, 10, 59, 2 * items + 2};
    return {frame, frame.row + frame.inner_height + 1, items, items + 1, items + 2};
}

// The most consultations whose menu fits the 24 rows every terminal shows, with a one-digit
// choice to draw it again.
inline constexpr std::size_t kMostConsultations = 6;
static_assert(menu_layout(kMostConsultations).prompt_row <= 24);
static_assert(menu_layout(kMostConsultations).again_choice <= 9);

Step show_start_screen(Console& console);
Step run_main_menu(Console& console);
Step exit_via_interpreter(Console& console);

}  // namespace veldoran
