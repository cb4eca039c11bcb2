#pragma once

#include "console/console.hpp"

namespace veldoran {

// Runs the program from its start screen until a step ends it (by throwing ProgramEnd).
[[noreturn]] void run_program(Console& console);

}  // namespace veldoran
