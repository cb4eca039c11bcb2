#include "platform/terminal/terminfo_terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/locale_setup.hpp"
#include "platform/terminal/terminfo.hpp"
#include "platform/terminal/tty.hpp"

namespace veldoran {
namespace {

// Read at most this much before the keys are taken, so a long paste needs little memory.
constexpr std::size_t kReadLimit = 64 * 1024;

// The sooner of two waits in ms, where -1 is none.
int earliest(int a_ms, int b_ms) {
    if (a_ms < 0) return b_ms;
    if (b_ms < 0) return a_ms;
    return std::min(a_ms, b_ms);
}

std::string cursor_to(int row, int column) {
    return terminfo::with_parameters("cup", row, column);
}

// What a box glyph becomes where the locale's encoding lacks it (CP1251, ISO 8859-5).
char ascii_stand_in(char32_t ch) {
    switch (ch) {
        case U'─':
            return '-';
        case U'═':
            return '=';
        case U'║':
            return '|';
        case U'╔':
        case U'╗':
        case U'╚':
        case U'╝':
            return '+';
        default:
            return '?';
    }
}

// A glyph in the locale's own encoding, which is the terminal's: UTF-8, KOI8-R ...
std::string glyph_in_locale(char32_t ch) {
    return in_locale_encoding(ch, ascii_stand_in(ch));
}

bool locale_is_utf8() {
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

std::function<std::string(int)> colour_setter(const char* name) {
    if (!terminfo::has(name)) return {};
    return [name](int colour) { return terminfo::with_parameters(name, colour); };
}

bool ansi_colours() {
    return terminfo::has("setaf") && terminfo::has("setab");
}

bool pc_order_colours() {
    return !ansi_colours() && terminfo::has("setf") && terminfo::has("setb");
}

// The painter keeps the colours of the last cell it wrote, so a typed character goes out as
// itself alone.
TerminalCodes terminal_codes() {
    TerminalCodes codes;
    codes.cursor_to = cursor_to;
    if (ansi_colours()) {
        codes.foreground = colour_setter("setaf");
        codes.background = colour_setter("setab");
    } else if (pc_order_colours()) {
        codes.foreground = colour_setter("setf");
        codes.background = colour_setter("setb");
    }
    codes.default_colours = terminfo::capability("op");
    codes.attributes_off = terminfo::capability("sgr0");
    codes.bold = terminfo::capability("bold");
    codes.blink = terminfo::capability("blink");
    codes.clear_screen = terminfo::capability("clear");
    codes.clear_to_line_end = terminfo::capability("el");
    codes.cursor_left = terminfo::capability("cub1");
    codes.hide_cursor = terminfo::capability("civis");
    codes.show_cursor = terminfo::capability("cnorm");
    codes.erase_uses_background = terminfo::flag("bce");
    // The painter writes UTF-8 itself, without the locale's converter for every character.
    if (!locale_is_utf8()) codes.glyph = glyph_in_locale;
    return codes;
}

termios mode_at_start(int fd) {
    termios mode{};
    tcgetattr(fd, &mode);
    return mode;
}

// A description of the terminal of its own, which never blocks: a frozen window or a stalled
// connection must not keep the program from its end. Its flags are no one else's, so the
// shell's stay as they are.
int open_nonblocking_output(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const int own = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return own >= 0 && isatty(own) == 1 ? own : (own >= 0 ? close(own) : 0, fd);
}

// Tests learn that the program has done all it had to and waits for a key, rather than guess
// how long that takes: "w" is added to the file this variable names as such a wait starts, "."
// as it ends.
constexpr const char* kWaitMark = "VELDORAN_WAIT_MARK";

// A link in the file's place is not followed, as for the protocol file.
int wait_mark() {
    const char* path = std::getenv(kWaitMark);
    if (path == nullptr || *path == '\0') return -1;
    return open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
}

// How often output stopped by the terminal is tried again, in milliseconds.
constexpr int kStoppedOutputLook = 50;

// What a program run meanwhile may have left on: the alternate screen, the keypad's
// application mode, mouse reports. The program's screen stays on the normal one.
std::string modes_left_on() {
    std::string bytes = terminfo::capability("rmcup") + terminfo::capability("rmkx");
    if (terminfo::has("kmous")) bytes += "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1015l";
    return bytes;
}

char suspend_character(const termios& mode) {
    const cc_t suspend = mode.c_cc[VSUSP];
    return suspend == _POSIX_VDISABLE ? '\0' : static_cast<char>(suspend);
}

TerminalState::Clock::time_point now() {
    return TerminalState::Clock::now();
}

}  // namespace

TerminfoTerminal::TerminfoTerminal(int input, int output)
    : input_(input),
      output_(output),
      writer_(open_nonblocking_output(output)),
      wait_mark_(wait_mark()),
      original_mode_(mode_at_start(input)),
      state_(
          [suspend = suspend_character(original_mode_)] {
              return KeyDecoder(terminfo::key_strings(), locale_character_length, suspend);
          },
          TerminalPalette{.bright_colours = terminfo::number("colors") >= 16,
                          .pc_order = pc_order_colours()}),
      painter_(terminal_codes()) {
    // A fault from here on finds the way back to the mode found at start already set.
    read_size();
    set_restore_on_crash();
    enter_key_mode();
}

TerminfoTerminal::~TerminfoTerminal() {
    disarm_emergency_restore();
    // Stopped and never in the foreground again: the shell has the terminal as it left it.
    if (state_.leaving() != Leaving::untouched) leave_terminal();
    if (writer_ != output_) close(writer_);
    if (wait_mark_ >= 0) close(wait_mark_);
}

void TerminfoTerminal::leave_terminal() {
    const bool tall = state_.rows() > kRows;
    if (const std::optional<PaintFrame> frame = state_.last_frame()) emit(painter_.paint(*frame));
    emit(painter_.release());
    // The last screen stays; the shell's prompt goes on the line below it.
    emit(terminfo::capability("sgr0") + terminfo::capability("cnorm") +
         cursor_to(tall ? kRows : state_.rows() - 1, 0) + (tall ? "" : "\r\n"));
    // Keys typed ahead go with the program, so none reaches the shell; output that cannot
    // drain (its reader frozen) is not waited for at the end.
    if (state_.leaving() == Leaving::at_once) {
        tcflush(input_, TCIFLUSH);
        tcsetattr(input_, TCSANOW, &original_mode_);
    } else {
        tcsetattr(input_, TCSAFLUSH, &original_mode_);
    }
}

// Waits for room as long as it takes, unless the program is to end: then what does not fit
// is dropped.
void TerminfoTerminal::emit(std::string_view bytes) {
    bool room_said = false;
    while (!bytes.empty() && !state_.handed_over()) {
        const ssize_t wrote = write(writer_, bytes.data(), bytes.size());
        if (wrote > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
            room_said = false;
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || state_.ending()) return;
        // A terminal whose output is stopped says it has room and takes nothing: look again
        // now and then rather than at once.
        const short events = room_said ? signals_.wait(-1, 0, kStoppedOutputLook)
                                       : signals_.wait(writer_, POLLOUT, -1);
        if ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        room_said = (events & POLLOUT) != 0;
        if (signals_.ending()) state_.ending_noted();
    }
}

void TerminfoTerminal::enter_key_mode() {
    const termios mode = key_by_key_mode(original_mode_);
    tcsetattr(input_, TCSADRAIN, &mode);
}

void TerminfoTerminal::set_restore_on_crash() {
    const int rows = state_.rows();
    const int last_row = (rows > kRows ? kRows + 1 : rows) - 1;
    set_emergency_restore(input_, output_,
                          terminfo::capability("sgr0") + terminfo::capability("cnorm") +
                              cursor_to(last_row, 0) + "\r\n",
                          original_mode_);
}

void TerminfoTerminal::read_size() {
    winsize size{};
    if (ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        state_.resize(size.ws_row, size.ws_col);
        return;
    }
    const int lines = terminfo::number("lines");
    const int columns = terminfo::number("cols");
    state_.resize(lines > 0 ? lines : state_.rows(), columns > 0 ? columns : state_.columns());
}

void TerminfoTerminal::present(const ConsoleView& view) {
    if (state_.present(view)) draw_pending();
}

void TerminfoTerminal::draw_pending() {
    if (const std::optional<PaintFrame> frame = state_.take_pending()) {
        emit(painter_.paint(*frame));
    }
}

void TerminfoTerminal::draw_shown() {
    if (const std::optional<PaintFrame> frame = state_.shown_frame()) {
        emit(painter_.paint(*frame));
    }
}

void TerminfoTerminal::handle_resize() {
    read_size();
    set_restore_on_crash();
    painter_.forget();
    draw_shown();
}

std::optional<Key> TerminfoTerminal::act_on_signals() {
    while (const int signal = signals_.take()) {
        const Reaction reaction = state_.signal_taken(signal, job_place());
        perform(reaction);
        if (reaction.key) return reaction.key;
    }
    return std::nullopt;
}

void TerminfoTerminal::perform(const Reaction& reaction) {
    for (const TerminalStep step : reaction.steps) {
        switch (step) {
            case TerminalStep::resize:
                handle_resize();
                break;
            case TerminalStep::repaint:
                painter_.forget();
                draw_shown();
                break;
            case TerminalStep::hand_over:
                hand_over();
                break;
            case TerminalStep::stop_alone:
            case TerminalStep::stop_group:
                stop_until_continued(step == TerminalStep::stop_group);
                perform(state_.continued(in_foreground()));
                break;
            case TerminalStep::wait_for_foreground:
                disarm_emergency_restore();
                wait_for_foreground();
                perform(state_.foreground_regained());
                break;
            case TerminalStep::take_back:
                take_back();
                break;
        }
    }
}

// Stopped again meanwhile, it stops at once: the terminal is handed over already.
void TerminfoTerminal::wait_for_foreground() {
    while (!in_foreground()) {
        if (signals_.ending()) {
            state_.ending_noted();
            return;
        }
        if (signals_.take(SIGTSTP)) stop_until_continued(false);
        signals_.take(SIGCONT);
        signals_.wait(-1, 0, -1);
    }
}

// A group that holds its session's leader has no shell with job control above it to continue
// it: the system does not stop it.
JobPlace TerminfoTerminal::job_place() const {
    return {.can_stop = getpgrp() != getsid(0), .in_foreground = in_foreground()};
}

bool TerminfoTerminal::in_foreground() const {
    const pid_t foreground = tcgetpgrp(input_);
    return foreground < 0 || foreground == getpgrp();
}

bool TerminfoTerminal::read_input() {
    if (state_.handed_over()) return false;  // in the background, a read would stop the program
    std::string bytes;
    const ReadResult result = read_available(input_, bytes, kReadLimit);
    if (result == ReadResult::gone) state_.terminal_gone();
    state_.feed(bytes, now());
    return result == ReadResult::got_bytes;
}

// The next key decoded from what has come, once the terminal's own keys before it are acted on.
std::optional<Key> TerminfoTerminal::decoded_key() {
    while (const std::optional<DecodedKey> decoded = state_.decode(now())) {
        if (decoded->request == TerminalRequest::none) return decoded->key;
        perform(state_.requested(decoded->request, job_place()));
        if (state_.handed_over()) return std::nullopt;  // ended in the background
    }
    return std::nullopt;
}

std::optional<Key> TerminfoTerminal::next_typed_key() {
    while (const std::optional<Key> key = state_.take_typed_ahead()) {
        if (state_.key_counts()) return key;
    }
    while (const std::optional<Key> key = decoded_key()) {
        if (state_.key_counts()) return key;
    }
    return std::nullopt;
}

void TerminfoTerminal::repaint_whole() {
    painter_.forget();
    repaint_after_key_ = true;
}

Key TerminfoTerminal::read_key() {
    const Key key = next_key();
    if (repaint_after_key_) {
        painter_.forget();
        repaint_after_key_ = false;
    }
    return key;
}

Key TerminfoTerminal::next_key() {
    for (;;) {
        if (const std::optional<Key> key = state_.take_interruption()) return *key;
        if (const std::optional<Key> key = act_on_signals()) return *key;
        if (const std::optional<Key> key = next_typed_key()) return *key;
        if (read_input()) continue;
        // A terminal that has gone away reads as the end of the session, not as an endless loop.
        if (const std::optional<Key> key = state_.end_of_session()) return *key;
        // All typed keys are taken: now the screen they made is drawn, once.
        draw_pending();
        if (signals_.ending()) continue;
        const int timeout_ms = earliest(state_.wait_limit_ms(now()), work_between_keys());
        mark_wait(timeout_ms < 0, "w");
        signals_.wait(state_.handed_over() ? -1 : input_, POLLIN, timeout_ms);
        mark_wait(timeout_ms < 0, ".");
    }
}

int TerminfoTerminal::work_between_keys() {
    return between_keys_ ? between_keys_() : -1;
}

void TerminfoTerminal::mark_wait(bool for_a_key, const char* mark) const {
    if (for_a_key && wait_mark_ >= 0) (void)!write(wait_mark_, mark, 1);
}

bool TerminfoTerminal::interruption_waiting() {
    if (state_.interrupted()) return true;
    signals_.wait(-1, 0, 0);  // lets signals that came meanwhile be noted
    if (const std::optional<Key> key = act_on_signals()) {
        state_.interrupt(*key);
        return true;
    }
    read_input();
    if (const std::optional<Key> key = state_.end_of_session()) {
        state_.interrupt(*key);
        return true;
    }
    while (const std::optional<Key> key = decoded_key()) {
        if (state_.queue_or_interrupt(*key)) return true;
    }
    return false;
}

std::optional<Key> TerminfoTerminal::take_interruption() {
    interruption_waiting();
    return state_.take_interruption();
}

void TerminfoTerminal::discard_pending_keys() {
    state_.drop_keys();
    std::string bytes;
    while (!state_.handed_over() &&
           read_available(input_, bytes, kReadLimit) == ReadResult::got_bytes) {
        bytes.clear();
    }
}

void TerminfoTerminal::suspend() {
    perform(state_.hand_over());
}

void TerminfoTerminal::resume() {
    perform(state_.take_back());
}

void TerminfoTerminal::hand_over() {
    draw_pending();
    emit(painter_.release());
    painter_.forget();
    emit(terminfo::capability("cnorm") + cursor_to(state_.cursor_row(), state_.cursor_column()));
    disarm_emergency_restore();
    tcsetattr(input_, TCSADRAIN, &original_mode_);
}

void TerminfoTerminal::take_back() {
    emit(modes_left_on());
    enter_key_mode();
    handle_resize();
}

}  // namespace veldoran
