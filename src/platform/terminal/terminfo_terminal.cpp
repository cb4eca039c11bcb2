#include "platform/terminal/terminfo_terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

const std::array<std::wstring_view, 2> kTooSmall{
    L"Окно терминала слишком мало.",
    L"Увеличьте его до 80 столбцов и 24 строк.",
};
// Row 25 holds something, so 24 rows are not enough.
constexpr std::wstring_view kTooSmallForRow25 = L"Увеличьте его до 80 столбцов и 25 строк.";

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
int output_that_never_blocks(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const int own = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return own >= 0 && isatty(own) == 1 ? own : (own >= 0 ? close(own) : 0, fd);
}

// Tests learn that the program has done all it had to and waits for a key, rather than guess
// how long that takes: "w" is added to the file this variable names as such a wait starts, "."
// as it ends.
constexpr const char* kWaitMark = "VELDORAN_WAIT_MARK";

int wait_mark() {
    const char* path = std::getenv(kWaitMark);
    if (path == nullptr || *path == '\0') return -1;
    return open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0600);
}

// How often output stopped by the terminal is tried again, in milliseconds.
constexpr int kStoppedOutputLook = 50;

// Sizes beyond what any screen shows are too large to matter: the grid takes the top left.
constexpr int kLargestSide = 1000;

int usable_side(int side) {
    return side < kLargestSide ? side : kLargestSide;
}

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

bool row_blank(const Screen& screen, int row) {
    for (int column = 1; column <= kColumns; ++column) {
        if (screen.cell_at(row, column).ch != U' ') return false;
    }
    return true;
}

}  // namespace

TerminfoTerminal::TerminfoTerminal(int input, int output)
    : input_(input),
      output_(output),
      writer_(output_that_never_blocks(output)),
      wait_mark_(wait_mark()),
      original_mode_(mode_at_start(input)),
      palette_{.bright_colours = terminfo::number("colors") >= 16, .pc_order = pc_order_colours()},
      painter_(terminal_codes()) {
    enter_key_mode();
    read_size();
    set_restore_on_crash();
}

TerminfoTerminal::~TerminfoTerminal() {
    disarm_emergency_restore();
    // Stopped and never in the foreground again: the shell has the terminal as it left it.
    if (!suspended_) leave_terminal();
    if (writer_ != output_) close(writer_);
    if (wait_mark_ >= 0) close(wait_mark_);
}

void TerminfoTerminal::leave_terminal() {
    const bool tall = rows_ > kRows;
    if (have_snapshot_ && fits(shown_.screen, shown_.cursor_row)) {
        emit(painter_.paint(console_frame(shown_, kDefaultColour)));
    }
    emit(painter_.release());
    // The last screen stays; the shell's prompt goes on the line below it.
    emit(terminfo::capability("sgr0") + terminfo::capability("cnorm") +
         cursor_to(tall ? kRows : rows_ - 1, 0) + (tall ? "" : "\r\n"));
    // Keys typed ahead go with the program, so none reaches the shell; output that cannot
    // drain (its reader frozen) is not waited for at the end.
    if (ending_) {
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
    while (!bytes.empty() && !suspended_) {
        const ssize_t wrote = write(writer_, bytes.data(), bytes.size());
        if (wrote > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
            room_said = false;
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || ending_) return;
        // A terminal whose output is stopped says it has room and takes nothing: look again
        // now and then rather than at once.
        const short events = room_said ? signals_.wait(-1, 0, kStoppedOutputLook)
                                       : signals_.wait(writer_, POLLOUT, -1);
        if ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        room_said = (events & POLLOUT) != 0;
        if (signals_.ending()) ending_ = true;
    }
}

void TerminfoTerminal::enter_key_mode() {
    const termios mode = key_by_key_mode(original_mode_);
    tcsetattr(input_, TCSADRAIN, &mode);
}

void TerminfoTerminal::set_restore_on_crash() {
    const int last_row = (rows_ > kRows ? kRows + 1 : rows_) - 1;
    set_emergency_restore(input_, output_,
                          terminfo::capability("sgr0") + terminfo::capability("cnorm") +
                              cursor_to(last_row, 0) + "\r\n",
                          original_mode_);
}

void TerminfoTerminal::read_size() {
    winsize size{};
    if (ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = usable_side(size.ws_row);
        columns_ = usable_side(size.ws_col);
        return;
    }
    const int lines = terminfo::number("lines");
    const int columns = terminfo::number("cols");
    if (lines > 0) rows_ = usable_side(lines);
    if (columns > 0) columns_ = usable_side(columns);
}

void TerminfoTerminal::present(const ConsoleView& view) {
    pending_.emplace(view);
    if (!input_held() && typed_ahead_.empty()) draw_pending();
}

void TerminfoTerminal::take_view(const ConsoleView& view) {
    shown_.screen = view.screen;
    shown_.cursor_row = view.cursor_row;
    shown_.cursor_column = view.cursor_column;
    shown_.cursor_visible = view.cursor_visible;
    shown_.border = view.border;
    have_snapshot_ = true;
}

void TerminfoTerminal::draw_pending() {
    if (!pending_) return;
    take_view(*pending_);
    pending_.reset();
    draw();
}

// The grid's rows 1 to 24 are all the program's screens show; row 25 is needed only once
// something stands in it, and the cursor never goes where it cannot be seen.
bool TerminfoTerminal::fits(const Screen& screen, int cursor_row) const {
    if (columns_ < kColumns || rows_ < kScrollRows) return false;
    return rows_ > kScrollRows || (row_blank(screen, kRows) && cursor_row <= kScrollRows);
}

bool TerminfoTerminal::pending_fits() const {
    if (pending_) return fits(pending_->screen, pending_->cursor_row);
    return fits(shown_.screen, shown_.cursor_row);
}

void TerminfoTerminal::draw() {
    const bool whole = fits(shown_.screen, shown_.cursor_row);
    emit(painter_.paint(whole ? console_frame(shown_, shown_.border) : too_small_frame(shown_)));
}

// `border` kDefaultColour gives the area around the grid the terminal's own colours, as left
// behind at the end.
PaintFrame TerminfoTerminal::console_frame(const Shown& shown, int border) const {
    PaintFrame frame(rows_, columns_);
    const auto border_colour = static_cast<std::int8_t>(
        border == kDefaultColour ? kDefaultColour : terminal_colour(border, palette_));
    for (PaintCell& cell : frame.cells) cell = PaintCell{U' ', border_colour, border_colour};
    const int grid_rows = rows_ < kRows ? rows_ : kRows;
    for (int row = 1; row <= grid_rows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            frame.at(row - 1, column - 1) = paint_cell(shown.screen.cell_at(row, column), palette_);
        }
    }
    frame.cursor_row = shown.cursor_row - 1;
    frame.cursor_column = shown.cursor_column - 1;
    frame.cursor_visible = shown.cursor_visible;
    return frame;
}

// Light grey on black, as the program's start screen: the terminal's own colours are unknown.
PaintFrame TerminfoTerminal::too_small_frame(const Shown& shown) const {
    PaintFrame frame(rows_, columns_);
    const PaintCell blank = paint_cell(Cell{}, palette_);
    for (PaintCell& cell : frame.cells) cell = blank;
    std::array<std::wstring_view, 2> notice = kTooSmall;
    if (!row_blank(shown.screen, kRows)) notice[1] = kTooSmallForRow25;
    for (std::size_t line = 0; line < notice.size(); ++line) {
        const int row = rows_ / 2 - 1 + static_cast<int>(line);
        if (row < 0 || row >= rows_) continue;
        const std::wstring_view text = notice[line];
        const int width = static_cast<int>(text.size());
        const int column = columns_ > width ? (columns_ - width) / 2 : 0;
        for (int i = 0; i < width && column + i < columns_; ++i) {
            frame.at(row, column + i).ch = static_cast<char32_t>(text[static_cast<std::size_t>(i)]);
        }
    }
    frame.cursor_visible = false;
    return frame;
}

void TerminfoTerminal::handle_resize() {
    read_size();
    set_restore_on_crash();
    painter_.forget();
    if (have_snapshot_) draw();
}

std::optional<Key> TerminfoTerminal::act_on_signals() {
    while (const int signal = signals_.take()) {
        switch (signal) {
            case SIGWINCH:
                handle_resize();
                break;
            case SIGTSTP:
                stop(false);  // sent to this program alone (kill -TSTP)
                break;
            case SIGCONT:
                continue_after_stop();
                break;
            case SIGINT:
                return Key::of(KeyKind::Break);
            default:
                ending_ = true;
                return Key::terminate(signal);
        }
    }
    return std::nullopt;
}

// The shell gets the terminal as the interpreter does; back, the screen is drawn again whole,
// the line being typed included.
void TerminfoTerminal::stop(bool whole_group) {
    draw_pending();
    suspend();
    stop_until_continued(whole_group);
    come_back();
}

// Stopped from outside (SIGSTOP) and continued: perhaps in the background.
void TerminfoTerminal::continue_after_stop() {
    if (!in_foreground()) {
        disarm_emergency_restore();
        suspended_ = true;
    }
    come_back();
}

// Continued in the background (`bg`, or the shell's SIGCONT after `kill %1`), the program does
// not touch the terminal until it has the foreground again; an end that comes meanwhile ends it
// there.
void TerminfoTerminal::come_back() {
    while (!in_foreground()) {
        if (signals_.ending()) return;
        if (signals_.take(SIGTSTP)) stop_until_continued(false);
        signals_.take(SIGCONT);
        signals_.wait(-1, 0, -1);
    }
    resume();
}

bool TerminfoTerminal::in_foreground() const {
    const pid_t foreground = tcgetpgrp(input_);
    return foreground < 0 || foreground == getpgrp();
}

std::chrono::milliseconds TerminfoTerminal::idle() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 last_input_);
}

bool TerminfoTerminal::read_input() {
    std::string bytes;
    if (suspended_) return false;  // in the background, a read would stop the program
    const ReadResult result = read_available(input_, bytes, kReadLimit);
    if (result == ReadResult::gone) gone_ = true;
    if (!bytes.empty()) {
        decoder().feed(bytes);
        last_input_ = std::chrono::steady_clock::now();
    }
    return result == ReadResult::got_bytes;
}

KeyDecoder& TerminfoTerminal::decoder() {
    if (!decoder_) {
        decoder_.emplace(terminfo::key_strings(), locale_character_length,
                         suspend_character(original_mode_));
    }
    return *decoder_;
}

// Bytes of an unfinished key wait for the rest.
bool TerminfoTerminal::input_held() const {
    return decoder_ && decoder_->holding();
}

// Keys typed while the notice hides the screen would act unseen: they are dropped.
std::optional<Key> TerminfoTerminal::next_typed_key() {
    while (!typed_ahead_.empty()) {
        const Key key = typed_ahead_.front();
        typed_ahead_.pop_front();
        if (pending_fits()) return key;
    }
    while (const std::optional<DecodedKey> decoded = decoder().next(idle())) {
        if (decoded->suspend) {
            stop(true);
            if (suspended_) return std::nullopt;  // ended in the background
            continue;
        }
        if (pending_fits()) return decoded->key;
    }
    return std::nullopt;
}

Key TerminfoTerminal::read_key() {
    for (;;) {
        if (interruption_) {
            const Key key = *interruption_;
            interruption_.reset();
            return key;
        }
        if (const std::optional<Key> key = act_on_signals()) return *key;
        if (const std::optional<Key> key = next_typed_key()) return *key;
        if (read_input()) continue;
        // A terminal that has gone away reads as the end of the session, not as an endless loop.
        if (gone_) return Key::terminate(SIGHUP);
        // All typed keys are taken: now the screen they made is drawn, once.
        draw_pending();
        if (signals_.ending()) continue;
        int timeout_ms = -1;
        if (input_held()) {
            const auto left = kEscapeTimeout - idle();
            timeout_ms = left.count() > 0 ? static_cast<int>(left.count()) + 1 : 0;
        }
        mark_wait(timeout_ms < 0, "w");
        signals_.wait(suspended_ ? -1 : input_, POLLIN, timeout_ms);
        mark_wait(timeout_ms < 0, ".");
    }
}

void TerminfoTerminal::mark_wait(bool for_a_key, const char* mark) const {
    if (for_a_key && wait_mark_ >= 0) (void)!write(wait_mark_, mark, 1);
}

bool TerminfoTerminal::interruption_waiting() {
    if (interruption_) return true;
    signals_.wait(-1, 0, 0);  // lets signals that came meanwhile be noted
    if (const std::optional<Key> key = act_on_signals()) {
        interruption_ = key;
        return true;
    }
    read_input();
    if (gone_) {
        interruption_ = Key::terminate(SIGHUP);
        return true;
    }
    while (const std::optional<DecodedKey> decoded = decoder().next(idle())) {
        if (decoded->suspend) {
            stop(true);
        } else if (decoded->key.kind == KeyKind::Break) {
            interruption_ = decoded->key;
            return true;
        } else {
            typed_ahead_.push_back(decoded->key);
        }
    }
    return false;
}

std::optional<Key> TerminfoTerminal::take_interruption() {
    interruption_waiting();
    std::optional<Key> key = interruption_;
    interruption_.reset();
    return key;
}

void TerminfoTerminal::discard_pending_keys() {
    if (decoder_) decoder_->clear();
    typed_ahead_.clear();
    std::string bytes;
    while (!suspended_ && read_available(input_, bytes, kReadLimit) == ReadResult::got_bytes) {
        bytes.clear();
    }
}

void TerminfoTerminal::suspend() {
    draw_pending();
    emit(painter_.release());
    painter_.forget();
    emit(terminfo::capability("cnorm") +
         cursor_to(shown_.cursor_row - 1, shown_.cursor_column - 1));
    disarm_emergency_restore();
    tcsetattr(input_, TCSADRAIN, &original_mode_);
    suspended_ = true;
}

void TerminfoTerminal::resume() {
    suspended_ = false;
    emit(modes_left_on());
    enter_key_mode();
    read_size();
    set_restore_on_crash();
    painter_.forget();
    if (have_snapshot_) draw();
}

}  // namespace veldoran
