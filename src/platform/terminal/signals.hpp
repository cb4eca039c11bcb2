#pragma once
// Signals reach the main loop through a pipe: the handlers only write the signal number.
// Crash signals restore the terminal with async-signal-safe calls and are raised again.

#include <termios.h>

#include <string>

namespace veldoran {

class SignalPipe {
  public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    int read_fd() const { return fds_[0]; }
    // The next signal number received, or 0 when none is pending.
    int take();

  private:
    int fds_[2] = {-1, -1};
};

// Stops the process as SIGTSTP's default action would; returns once it is continued.
void stop_until_continued();

// What a crash handler writes to the terminal, and the mode it sets, before it re-raises.
void set_emergency_restore(const std::string& bytes, const termios& mode);

}  // namespace veldoran
