#pragma once

#include "console/console.hpp"
#include "protocol/recorder.hpp"

namespace veldoran {

// Runs the program from its start screen until a step ends it (by throwing ProgramEnd);
// each consultation goes to `protocol`.
[[noreturn]] void run_program(Console& console, ProtocolRecorder& protocol);
// The same without a protocol.
[[noreturn]] void run_program(Console& console);

}  // namespace veldoran
