#pragma once
// Standard input, output and error as the program was started with them, closed ones included.

namespace veldoran {

// Holds each of descriptors 0 to 2 that is closed on /dev/null, so that no file the program
// opens later (the protocol, the sound library's) takes its number and what is meant for it.
// Call it before anything is opened.
void hold_closed_standard_descriptors();

}  // namespace veldoran
