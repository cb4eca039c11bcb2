/*
 * Writes a whole buffer to a descriptor, going on after short writes and interrupted calls and
 * sleeping in poll while there is no room. A guard object lives as long as the call: it blocks
 * SIGPIPE, is told when a write failed with EPIPE, and cleans up in its destructor.
 */
#include "platform/write_all.hpp"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace veldoran {
namespace {

// SIGPIPE blocked in this thread for one write_all: EPIPE reports the gone reader, and the
// signal that write raised is taken back, so it never ends the program later.
class PipeSignalHeld {
  public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE pending before this call is not ours; remembering it keeps the destructor from
        // swallowing it.
        pending_before_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalHeld() {
        // This has to precede restoring the mask, or the signal would be delivered at that moment.
        // The zero timeout means no waiting.
        if (raised_ && !pending_before_) {
            const timespec now{0, 0};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

    void note_broken_pipe() { raised_ = true; }

  private:
    sigset_t pipe_{};
    sigset_t before_{};
    bool pending_before_ = false;
    bool raised_ = false;
};

}  // namespace

int write_all(int fd, std::string_view bytes) {
    PipeSignalHeld held;
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
            continue;
        }
        if (wrote == 0) return EIO;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd room{fd, POLLOUT, 0};
            // When a signal interrupts poll, revents is still 0, so the loop just tries the write
            // again.
            if (::poll(&room, 1, -1) < 0 && errno != EINTR) return errno;
            if ((room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return EIO;
            continue;
        }
        if (errno == EPIPE) held.note_broken_pipe();
        return errno;
    }
    return 0;
}

}  // namespace veldoran
