#include "platform/terminal/tty.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace veldoran {

ReadResult read_available(int fd, std::string& into, std::size_t limit) {
    std::array<char, 4096> chunk{};
    ReadResult result = ReadResult::nothing;
    while (into.size() < limit) {
        pollfd input{fd, POLLIN, 0};
        if (poll(&input, 1, 0) <= 0) break;
        // Readable input is tested before the hang-up flags, so bytes that arrive together with a
        // hang-up are still read.
        if ((input.revents & POLLIN) == 0) {
            if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return ReadResult::gone;
            break;
        }
        const ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // A hung-up terminal reads as the end of input (or an error): the session is over.
        if (got <= 0) return result == ReadResult::got_bytes ? result : ReadResult::gone;
        into.append(chunk.data(), static_cast<std::size_t>(got));
        result = ReadResult::got_bytes;
    }
    return result;
}

termios key_by_key_mode(const termios& original) {
    termios mode = original;
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // The program's bytes go out as they are: no case change (olcuc) or line-end change can
    // touch its escape sequences.
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    mode.c_cflag |= CS8;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

}  // namespace veldoran
