#pragma once
// The signals the main loop acts on (resize, break, stop and continue, the end of the session)
// stay blocked except while it waits for input, and a handler only notes them: so each one
// wakes that wait, and no descriptor is needed (there may be none to spare).
// Every other signal that would end the program restores the terminal first, from any thread,
// and then takes its default action.

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string>

namespace veldoran {

// The signals the main loop takes; a thread that is not the main loop blocks them.
sigset_t watched_signals();

class SignalWatch {
  public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Waits until `fd` has input, a watched signal comes, or `timeout_ms` pass (-1: no limit).
    // Returns the events of `fd` (0: a signal or the timeout came first).
    short wait(int fd, int timeout_ms);
    // The next signal noted, or 0 when none is. Ends of the session come first.
    int take();
    // The mask this thread had before: what a started program gets.
    const sigset_t& mask_at_start() const { return mask_at_start_; }

  private:
    sigset_t mask_at_start_{};
    static constexpr std::size_t kWatchedCount = 7;
    struct sigaction actions_at_start_[kWatchedCount] {};
};

// Stops the process as SIGTSTP's default action would (the whole process group when
// `whole_group`, as a terminal's suspend character does); returns once it is continued.
void stop_until_continued(bool whole_group);

// What a fatal signal's handler writes to the terminal, and the mode it sets, before the
// signal's default action; disarmed while another program has the terminal.
void set_emergency_restore(const std::string& bytes, const termios& mode);
void disarm_emergency_restore();
void arm_emergency_restore();

}  // namespace veldoran
