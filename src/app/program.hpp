#pragma once

#include "console/console.hpp"
#include "protocol/recorder.hpp"

namespace veldoran {

// The status of an internal failure (an exception from the library: no memory, a size that
// does not fit), as the manual page promises.
inline constexpr int kInternalFailureStatus = 70;

// Runs the program from its start screen to its end and returns what ended it; a consultation
// cut off by the end goes to `protocol` as interrupted.
ProgramEnd run_program(Console& console, ProtocolRecorder& protocol);
// The same without a protocol.
ProgramEnd run_program(Console& console);

}  // namespace veldoran
