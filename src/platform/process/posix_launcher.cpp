// platform/process/: the command interpreter, started as a child of the terminal program.
#include "platform/process/posix_launcher.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/terminal/signals.hpp"

extern char** environ;

namespace veldoran {
namespace {

// A shell with job control takes the terminal's foreground for its own process group and gives
// it back when it leaves; one that is killed cannot, and this program, left in the background,
// would be stopped at its next change of the terminal mode.
void take_back_terminal(pid_t foreground) {
    if (foreground < 0 || foreground != getpgrp()) return;
    sigset_t ttou;
    sigset_t saved;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &saved);
    tcsetpgrp(STDIN_FILENO, foreground);
    sigprocmask(SIG_SETMASK, &saved, nullptr);
}

// A child stopped (its job stopped by the suspend key) stops this program too, so the shell
// gets its terminal back; continued, this program continues the child.
void wait_for_end(pid_t child) {
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (!WIFSTOPPED(status)) return;
        stop_until_continued(false);
        kill(child, SIGCONT);
    }
}

}  // namespace

int PosixLauncher::run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The child gets default signal handling, not this program's handlers.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGXFSZ})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Nor the signals this program keeps blocked for its own main loop: the mask it inherited.
    const sigset_t mask = inherited_signal_mask();
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    pid_t child = 0;
    const int reason = posix_spawnp(&child, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (reason != 0) return reason;

    wait_for_end(child);
    take_back_terminal(foreground);
    return 0;
}

}  // namespace veldoran
