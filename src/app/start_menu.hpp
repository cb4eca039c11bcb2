#pragma once
// The start screen, the main menu and the way out through the command interpreter.

#include "console/console.hpp"
#include "engine/step.hpp"

namespace veldoran {

Step show_start_screen(Console& console);
Step run_main_menu(Console& console);
Step exit_via_interpreter(Console& console);

}  // namespace veldoran
