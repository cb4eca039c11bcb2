/*
 * Takes the program from start to exit status: prepares descriptors, locale and failure handling,
 * lets the command line act, refuses to go on without a usable terminal, then hands a console to
 * run_program. The console is built on the terminal, the tone queue and the launcher, which live
 * in one inner block. Leaving that block tears them down before any failure is reported. The
 * command line then has its say on the status, and a pending signal takes precedence over it.
 */
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/program.hpp"
#include "console/console.hpp"
#include "platform/audio/tone_queue.hpp"
#include "platform/locale_setup.hpp"
#include "platform/process/posix_launcher.hpp"
#include "platform/protocol/command_line.hpp"
#include "platform/standard_descriptors.hpp"
#include "platform/terminal/signals.hpp"
#include "platform/terminal/terminfo.hpp"
#include "platform/terminal/terminfo_terminal.hpp"
#include "platform/tone_sink_factory.hpp"

namespace {

constexpr int kNotATerminal = 2;
constexpr std::string_view kInternalFailure = "внутренняя ошибка";

// An unset variable gives nullopt, a set but empty one an empty string; the copy does not depend
// on later changes to the environment.
std::optional<std::string> environment_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace veldoran;
    hold_closed_standard_descriptors();
    select_locale();
    end_internal_failures_with(kInternalFailureStatus, kInternalFailure);
    CommandLine command_line;
    // A status here ends the run at once, ahead of the terminal checks below.
    if (const std::optional<int> status = command_line.start(argc, argv)) return *status;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        report("программе нужен терминал: стандартный ввод и вывод должны быть терминалом");
        return kNotATerminal;
    }
    switch (terminfo::load(STDOUT_FILENO)) {
        case terminfo::Loaded::yes:
            break;
        case terminfo::Loaded::unusable:
            report(
                "этот терминал (TERM) не может показать экран программы; задайте, например, "
                "TERM=xterm");
            return kNotATerminal;
        case terminfo::Loaded::no_descriptor:
            report(
                "программе не хватает файловых дескрипторов (ulimit -n): описание терминала "
                "не открыть");
            return kNotATerminal;
    }
    ProgramEnd end;
    {
        TerminfoTerminal terminal(STDIN_FILENO, STDOUT_FILENO);
        terminal.between_keys([&command_line] { return command_line.write_held_back(); });
        command_line.after_block_on_standard_output([&terminal] { terminal.repaint_whole(); });
        ToneQueueOptions options;
        options.blocked_in_player = watched_signals();
        options.interrupted = [&terminal] { return terminal.interruption_waiting(); };
        ToneQueue tones(make_system_tone_sink(), std::move(options));
        PosixLauncher launcher;
        Console console(terminal, tones, launcher, environment_variable);
        end = run_program(console, command_line.recorder());
        // The callback refers to terminal, and command_line outlives this block, so it is taken
        // out before terminal is destroyed.
        command_line.after_block_on_standard_output({});
    }
    // The terminal is restored by now, so a message or a signal's default action is safe.
    if (!end.failure.empty()) report(std::string(kInternalFailure) + ": " + end.failure);
    end.status = command_line.finish(end.status);
    // The first non-zero signal wins: if the run ended with 15, neither later source is asked.
    if (end.signal == 0) end.signal = command_line.ending_signal();
    if (end.signal == 0) end.signal = late_ending_signal();
    if (end.signal != 0) end_by_signal(end.signal);
    return end.status;
}
