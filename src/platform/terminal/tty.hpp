#pragma once
// Bytes from the terminal, and its modes.

#include <termios.h>

#include <string>

namespace veldoran {

enum class ReadResult { got_bytes, nothing, gone };

// Appends what can be read now without waiting, at most `limit` bytes.
ReadResult read_available(int fd, std::string& into, std::size_t limit);

// The mode for reading key by key and drawing: no echo, no line editing, no signals from keys,
// no flow control, Enter as typed; output not post-processed.
termios key_by_key_mode(const termios& original);

}  // namespace veldoran
