#include "platform/terminal/signals.hpp"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace veldoran {
namespace {

// Ends of the session first, so that take() reports them before a resize or a break.
constexpr std::array kWatched{SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP, SIGCONT, SIGWINCH};
// Signals whose default action does not end the process, and those no handler can take.
constexpr std::array kHarmless{SIGKILL, SIGSTOP, SIGCHLD, SIGURG, SIGTTIN, SIGTTOU};

static_assert(kWatched.size() == 7, "SignalWatch keeps one start action per watched signal");

std::array<volatile sig_atomic_t, NSIG> g_noted{};
constexpr std::size_t kRestoreCapacity = 256;
std::array<char, kRestoreCapacity> g_restore_bytes{};
volatile sig_atomic_t g_restore_length = 0;
termios g_restore_mode{};
volatile sig_atomic_t g_have_restore_mode = 0;
volatile sig_atomic_t g_armed = 0;

void note(int signal) {
    g_noted[static_cast<std::size_t>(signal)] = 1;
}

void restore_and_reraise(int signal) {
    const int saved = errno;
    if (g_armed != 0) {
        if (g_restore_length > 0) {
            (void)!write(STDOUT_FILENO, g_restore_bytes.data(),
                         static_cast<std::size_t>(g_restore_length));
        }
        if (g_have_restore_mode != 0) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_restore_mode);
    }
    errno = saved;
    std::signal(signal, SIG_DFL);
    // The signal may be blocked in this thread; unblocked here its default action happens.
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal);
    raise(signal);
    pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

bool watched(int signal) {
    for (const int one : kWatched) {
        if (one == signal) return true;
    }
    return false;
}

bool harmless(int signal) {
    for (const int one : kHarmless) {
        if (one == signal) return true;
    }
    return false;
}

// Every signal that would end the program, including the real-time ones; one that the program
// was started with ignored (nohup) stays ignored.
void install_restorers() {
    struct sigaction restorer {};
    restorer.sa_handler = restore_and_reraise;
    sigemptyset(&restorer.sa_mask);
    restorer.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (watched(signal) || harmless(signal)) continue;
        struct sigaction before {};
        if (sigaction(signal, &restorer, &before) == 0 && before.sa_handler == SIG_IGN) {
            sigaction(signal, &before, nullptr);
        }
    }
}

}  // namespace

sigset_t watched_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kWatched) sigaddset(&set, signal);
    return set;
}

SignalWatch::SignalWatch() {
    for (auto& noted : g_noted) noted = 0;
    const sigset_t watched_set = watched_signals();
    pthread_sigmask(SIG_BLOCK, &watched_set, &mask_at_start_);
    for (std::size_t i = 0; i < kWatched.size(); ++i) {
        sigaction(kWatched[i], nullptr, &actions_at_start_[i]);
        // Started with it ignored (nohup): it stays ignored.
        if (actions_at_start_[i].sa_handler != SIG_IGN) install(kWatched[i], note, SA_RESTART);
    }
    install_restorers();
}

SignalWatch::~SignalWatch() {
    // A resize, a break or a stop that came after the last look means nothing now; an end of
    // the session takes its own action once the terminal is restored.
    sigset_t pending;
    sigpending(&pending);
    for (const int signal : {SIGINT, SIGTSTP, SIGCONT, SIGWINCH}) {
        if (sigismember(&pending, signal) == 1) install(signal, SIG_IGN, 0);
    }
    pthread_sigmask(SIG_SETMASK, &mask_at_start_, nullptr);
    for (std::size_t i = 0; i < kWatched.size(); ++i) {
        sigaction(kWatched[i], &actions_at_start_[i], nullptr);
    }
}

short SignalWatch::wait(int fd, int timeout_ms) {
    pollfd watched_fd{fd, POLLIN, 0};
    timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    const int ready =
        ppoll(&watched_fd, fd >= 0 ? 1 : 0, timeout_ms < 0 ? nullptr : &limit, &mask_at_start_);
    return ready > 0 ? watched_fd.revents : 0;
}

int SignalWatch::take() {
    for (const int signal : kWatched) {
        if (g_noted[static_cast<std::size_t>(signal)] != 0) {
            g_noted[static_cast<std::size_t>(signal)] = 0;
            return signal;
        }
    }
    return 0;
}

void stop_until_continued(bool whole_group) {
    install(SIGTSTP, SIG_DFL, 0);
    if (whole_group) {
        kill(0, SIGTSTP);
    } else {
        raise(SIGTSTP);
    }
    // Blocked until now; unblocked, it stops the process here (unless its process group is
    // orphaned and so cannot be stopped), and the call returns once continued.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    install(SIGTSTP, note, SA_RESTART);
}

void set_emergency_restore(const std::string& bytes, const termios& mode) {
    const std::size_t length = bytes.size() < kRestoreCapacity ? bytes.size() : kRestoreCapacity;
    bytes.copy(g_restore_bytes.data(), length);
    g_restore_length = static_cast<sig_atomic_t>(length);
    g_restore_mode = mode;
    g_have_restore_mode = 1;
    g_armed = 1;
}

void disarm_emergency_restore() {
    g_armed = 0;
}

void arm_emergency_restore() {
    g_armed = 1;
}

}  // namespace veldoran
