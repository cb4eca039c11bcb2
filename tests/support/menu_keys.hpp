#pragma once
// The main menu's choices as the tests type them, from the program's own list of consultations,
// so that a new consultation shifts nothing in the tests.

#include <string>

#include "app/consultations.hpp"
#include "app/start_menu.hpp"
#include "screens/colours.hpp"

namespace veldoran::testing {

inline MenuLayout main_menu() {
    return menu_layout(consultations().size());
}

// A choice typed at a prompt: its number, then ENTER.
inline std::string typed(int choice) {
    return std::to_string(choice) + "\r";
}

// The main menu as a later visit draws it: blue all over, its last item standing.
inline bool shows_main_menu(const Screen& screen) {
    const MenuLayout menu = main_menu();
    const int last_item_row = kFirstMenuItemRow + 2 * (menu.interpreter_choice - 1);
    return screen.row_text(2).find("НЕОТЛОЖНЫЕ СОСТОЯНИЯ В НЕВРОПАТОЛОГИИ") != std::string::npos &&
           screen.row_text(last_item_row).find(std::to_string(menu.interpreter_choice) + "- ") !=
               std::string::npos &&
           screen.cell_at(25, 80).bg == kBlue;
}

}  // namespace veldoran::testing
