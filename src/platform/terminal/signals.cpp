#include "platform/terminal/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace veldoran {
namespace {

volatile sig_atomic_t g_pipe_write_fd = -1;
constexpr std::size_t kRestoreCapacity = 256;
std::array<char, kRestoreCapacity> g_restore_bytes{};
volatile sig_atomic_t g_restore_length = 0;
termios g_restore_mode{};
volatile sig_atomic_t g_have_restore_mode = 0;

// SIGTSTP is taken here too, before ncurses installs its own handler, which would come back on
// the alternate screen.
constexpr std::array kForwarded{SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
constexpr std::array kCrashes{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void forward(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (g_pipe_write_fd >= 0) (void)!write(g_pipe_write_fd, &byte, 1);
    errno = saved;
}

void restore_and_reraise(int signal) {
    if (g_restore_length > 0) {
        (void)!write(STDOUT_FILENO, g_restore_bytes.data(),
                     static_cast<std::size_t>(g_restore_length));
    }
    if (g_have_restore_mode) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_restore_mode);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

}  // namespace

SignalPipe::SignalPipe() {
    if (pipe(fds_) == 0) {
        for (const int fd : fds_) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        g_pipe_write_fd = fds_[1];
    }
    for (const int signal : kForwarded) install(signal, forward, SA_RESTART);
    for (const int signal : kCrashes) install(signal, restore_and_reraise, SA_RESETHAND);
}

SignalPipe::~SignalPipe() {
    for (const int signal : kForwarded) install(signal, SIG_DFL, 0);
    g_pipe_write_fd = -1;
    for (const int fd : fds_) {
        if (fd >= 0) close(fd);
    }
}

int SignalPipe::take() {
    unsigned char byte = 0;
    return read(fds_[0], &byte, 1) == 1 ? byte : 0;
}

void stop_until_continued() {
    install(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);
    install(SIGTSTP, forward, SA_RESTART);
}

void set_emergency_restore(const std::string& bytes, const termios& mode) {
    const std::size_t length = bytes.size() < kRestoreCapacity ? bytes.size() : kRestoreCapacity;
    bytes.copy(g_restore_bytes.data(), length);
    g_restore_length = static_cast<sig_atomic_t>(length);
    g_restore_mode = mode;
    g_have_restore_mode = 1;
}

}  // namespace veldoran
