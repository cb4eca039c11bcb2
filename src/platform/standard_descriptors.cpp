#include "platform/standard_descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace veldoran {

// Each is opened for the direction it is not used in, so that it still fails as a closed one
// does (EBADF): a closed standard input or output is refused with the same message as before,
// and what is written to a closed standard error is lost as before, never put into a file.
void hold_closed_standard_descriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int unusable_way = fd == STDIN_FILENO ? O_WRONLY : O_RDONLY;
        // The lowest free number: `fd` itself, as those below it are open by now.
        const int held = ::open("/dev/null", unusable_way);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

}  // namespace veldoran
