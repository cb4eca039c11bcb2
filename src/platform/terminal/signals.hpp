#pragma once
// Every signal that comes from outside (the end of the session, a break, a stop and continue, a
// resize, and every other one whose default action ends the program) stays blocked except
// while the main loop waits, and a handler only notes it: so each one wakes that wait, no
// descriptor is needed (there may be none to spare), and one that ends the program ends it as
// SIGTERM does, the protocol included. That holds whatever the parent left blocked; signals the
// program does not take stay as it inherited them, and so does the mask of what it starts.
// The faults a thread causes itself (a bad address, an abort ...) cannot wait: they restore the
// terminal first, from any thread, and then take their default action.
// A file-size limit is ignored: a write past it is a failed write.

#include <termios.h>

#include <csignal>
#include <string>
#include <string_view>

namespace veldoran {

// The signals the main loop takes; a thread that is not the main loop blocks them.
sigset_t watched_signals();

class SignalWatch {
  public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Waits until `fd` has one of `events` (POLLIN, POLLOUT), a watched signal comes, or
    // `timeout_ms` pass (-1: no limit). Returns the events of `fd` (0: a signal or the timeout
    // came first).
    short wait(int fd, short events, int timeout_ms);
    // The next signal noted, or 0 when none is. Ends of the session come first.
    int take();
    // Takes `signal` alone, when it is noted.
    bool take(int signal);
    // A signal that ends the program is noted and not yet taken.
    bool ending() const;

  private:
    sigset_t mask_at_start_{};
    sigset_t waiting_mask_{};  // the one at start without the watched signals
    struct sigaction actions_at_start_[NSIG] {};
};

// An end of the session that came after the main loop last looked, or 0: the program ends by
// it once its last writes are done.
int late_ending_signal();

// The signal mask the program was started with, for the programs it starts.
sigset_t inherited_signal_mask();

// Takes `signal`'s default action, even where the mask inherited blocks it; returns only when
// that action ends nothing.
void end_by_signal(int signal);

// Stops the process as SIGTSTP's default action would (the whole process group when
// `whole_group`, as a terminal's suspend character does); returns once it is continued.
void stop_until_continued(bool whole_group);

// What a fault's handler writes to the terminal (`output`), and the mode it sets (on `input`),
// before the signal's default action; disarmed while another program has the terminal.
void set_emergency_restore(int input, int output, const std::string& bytes, const termios& mode);
void disarm_emergency_restore();

// A failure with no way back (an exception no one catches, in any thread, memory that cannot
// be had where nothing can catch it) restores the terminal, reports "`message`: what failed"
// (UTF-8) on stderr and ends the program with `status`.
void end_internal_failures_with(int status, std::string_view message);

}  // namespace veldoran
