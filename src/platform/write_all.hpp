#pragma once
// The one way the program writes bytes to a descriptor: the terminal, the protocol, messages.

#include <string_view>

namespace veldoran {

// Writes every byte, waiting for room when the descriptor does not block (another program may
// have left the terminal so) or the reader is slow. A reader that has gone away is a failed
// write, never the end of the program by SIGPIPE. Returns 0, or the errno of the failure.
int write_all(int fd, std::string_view bytes);

}  // namespace veldoran
