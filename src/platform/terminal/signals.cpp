#include "platform/terminal/signals.hpp"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "platform/locale_setup.hpp"

namespace veldoran {
namespace {

// Faults of the thread that causes them: they cannot wait for the main loop.
constexpr std::array kFaults{SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
// Signals whose default action does not end the process, and those no handler can take.
constexpr std::array kHarmless{SIGKILL, SIGSTOP, SIGCHLD, SIGURG, SIGTTIN, SIGTTOU};
// Watched signals that do not end the program, in the order take() reports them.
constexpr std::array kControls{SIGINT, SIGTSTP, SIGCONT, SIGWINCH};
// Ends of the session that take() reports before every other end.
constexpr std::array kSessionEnds{SIGTERM, SIGHUP, SIGQUIT};

template <typename Table>
bool among(const Table& table, int signal) {
    for (const int one : table) {
        if (one == signal) return true;
    }
    return false;
}

// The C library keeps the real-time signals below SIGRTMIN for itself.
bool usable(int signal) {
    return signal < 32 || (signal >= SIGRTMIN && signal <= SIGRTMAX);
}

bool ends_program(int signal) {
    return usable(signal) && signal != SIGXFSZ && !among(kFaults, signal) &&
           !among(kHarmless, signal) && !among(kControls, signal);
}

// Every watched signal, in the order take() reports them: ends first.
const std::vector<int>& watch_order() {
    static const std::vector<int> order = [] {
        std::vector<int> signals(kSessionEnds.begin(), kSessionEnds.end());
        for (int signal = 1; signal < NSIG; ++signal) {
            if (ends_program(signal) && !among(kSessionEnds, signal)) signals.push_back(signal);
        }
        signals.insert(signals.end(), kControls.begin(), kControls.end());
        return signals;
    }();
    return order;
}

std::array<volatile sig_atomic_t, NSIG> g_noted{};

// What a fault's handler sends: published whole, so a handler never sees one half-written.
struct Restore {
    int input = -1;
    int output = -1;
    std::string bytes;
    termios mode{};
};
std::atomic<const Restore*> g_restore{nullptr};
// The one published and the one before it, which a handler may still be reading.
std::array<std::unique_ptr<const Restore>, 2> g_kept;
volatile sig_atomic_t g_armed = 0;

void note(int signal) {
    g_noted[static_cast<std::size_t>(signal)] = 1;
}

void restore_now() {
    const Restore* restore = g_restore.load();
    if (g_armed == 0 || restore == nullptr) return;
    const int saved = errno;
    (void)!write(restore->output, restore->bytes.data(), restore->bytes.size());
    tcsetattr(restore->input, TCSAFLUSH, &restore->mode);
    errno = saved;
}

void restore_and_reraise(int signal) {
    restore_now();
    end_by_signal(signal);
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

bool noted(int signal) {
    return g_noted[static_cast<std::size_t>(signal)] != 0;
}

int g_late_end = 0;

sigset_t g_inherited_mask;

template <typename Table>
sigset_t set_of(const Table& table) {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : table) sigaddset(&set, signal);
    return set;
}

sigset_t only(int signal) {
    return set_of(std::array{signal});
}

// Ends of the session that came after the main loop's last look are taken, so that none ends
// the program before its last writes (the blocks for standard output); the first is kept.
void keep_late_end(const sigset_t& pending) {
    for (const int signal : watch_order()) {
        if (!ends_program(signal)) continue;
        const bool waiting = sigismember(&pending, signal) == 1;
        if (waiting) {
            const sigset_t just_this = only(signal);
            const timespec now{0, 0};
            sigtimedwait(&just_this, nullptr, &now);
        }
        if ((waiting || noted(signal)) && g_late_end == 0) g_late_end = signal;
    }
}

}  // namespace

sigset_t watched_signals() {
    return set_of(watch_order());
}

SignalWatch::SignalWatch() {
    for (auto& one : g_noted) one = 0;
    g_late_end = 0;
    const sigset_t watched_set = watched_signals();
    pthread_sigmask(SIG_BLOCK, &watched_set, &mask_at_start_);
    g_inherited_mask = mask_at_start_;
    // A parent may have blocked what the program handles; the rest stays as inherited.
    waiting_mask_ = mask_at_start_;
    for (const int signal : watch_order()) sigdelset(&waiting_mask_, signal);
    const sigset_t faults = set_of(kFaults);
    pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!usable(signal) || among(kHarmless, signal)) continue;
        struct sigaction& before = actions_at_start_[signal];
        sigaction(signal, nullptr, &before);
        // Started with it ignored (nohup): it stays ignored.
        if (before.sa_handler == SIG_IGN) continue;
        if (signal == SIGXFSZ) {
            install(signal, SIG_IGN, 0);
        } else if (among(kFaults, signal)) {
            install(signal, restore_and_reraise, SA_RESETHAND | SA_NODEFER);
        } else {
            install(signal, note, SA_RESTART);
        }
    }
}

SignalWatch::~SignalWatch() {
    // A resize, a break or a stop that came after the last look means nothing now; an end of
    // the session waits for the program's last writes.
    sigset_t pending;
    sigpending(&pending);
    keep_late_end(pending);
    for (const int signal : kControls) {
        if (sigismember(&pending, signal) == 1) install(signal, SIG_IGN, 0);
    }
    pthread_sigmask(SIG_SETMASK, &mask_at_start_, nullptr);
    // The file-size limit's signal stays ignored for the last writes (the protocol, messages).
    for (int signal = 1; signal < NSIG; ++signal) {
        if (usable(signal) && !among(kHarmless, signal) && signal != SIGXFSZ) {
            sigaction(signal, &actions_at_start_[signal], nullptr);
        }
    }
}

short SignalWatch::wait(int fd, short events, int timeout_ms) {
    pollfd watched_fd{fd, events, 0};
    timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    const int ready =
        ppoll(&watched_fd, fd >= 0 ? 1 : 0, timeout_ms < 0 ? nullptr : &limit, &waiting_mask_);
    return ready > 0 ? watched_fd.revents : 0;
}

int SignalWatch::take() {
    for (const int signal : watch_order()) {
        if (take(signal)) return signal;
    }
    return 0;
}

bool SignalWatch::take(int signal) {
    if (!noted(signal)) return false;
    g_noted[static_cast<std::size_t>(signal)] = 0;
    return true;
}

bool SignalWatch::ending() const {
    for (const int signal : watch_order()) {
        if (ends_program(signal) && noted(signal)) return true;
    }
    return false;
}

int late_ending_signal() {
    return g_late_end;
}

sigset_t inherited_signal_mask() {
    return g_inherited_mask;
}

void end_by_signal(int signal) {
    std::signal(signal, SIG_DFL);
    const sigset_t just_this = only(signal);
    raise(signal);
    pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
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
    const sigset_t stop = only(SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    install(SIGTSTP, note, SA_RESTART);
}

void set_emergency_restore(int input, int output, const std::string& bytes, const termios& mode) {
    auto fresh = std::make_unique<const Restore>(Restore{input, output, bytes, mode});
    g_restore.store(fresh.get());
    g_kept[1] = std::move(g_kept[0]);
    g_kept[0] = std::move(fresh);
    g_armed = 1;
}

void disarm_emergency_restore() {
    g_armed = 0;
}

namespace {

int g_failure_status = 0;
std::string g_failure_message;

const char* what_failed() {
    try {
        if (const std::exception_ptr failure = std::current_exception()) {
            std::rethrow_exception(failure);
        }
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
    }
    return "std::terminate";
}

[[noreturn]] void end_by_internal_failure() {
    restore_now();
    report(g_failure_message + ": " + what_failed());
    std::_Exit(g_failure_status);
}

}  // namespace

void end_internal_failures_with(int status, std::string_view message) {
    g_failure_status = status;
    g_failure_message = message;
    std::set_terminate(end_by_internal_failure);
}

}  // namespace veldoran
