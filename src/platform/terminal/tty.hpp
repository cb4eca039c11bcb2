#pragma once
// Bytes to and from the terminal, and its modes.

#include <termios.h>

#include <string>
#include <string_view>

namespace veldoran {

// Writes every byte, waiting for room when the descriptor does not block (another program
// may have left the terminal so) or the reader is slow. False only when the terminal is gone.
bool write_all(int fd, std::string_view bytes);

enum class ReadResult { got_bytes, nothing, gone };

// Appends what can be read now without waiting, at most `limit` bytes.
ReadResult read_available(int fd, std::string& into, std::size_t limit);

// The mode for reading key by key: no echo, no line editing, no signals from keys, no flow
// control, Enter as typed; output as the terminal had it.
termios key_by_key_mode(const termios& original);

}  // namespace veldoran
