#include "platform/terminal/ncurses_terminal.hpp"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>

#include "platform/terminal/key_decoder.hpp"

namespace veldoran {
namespace {

// Long enough for a terminal's escape sequence to arrive whole, short enough to feel instant.
constexpr int kEscapeDelayMs = 25;
constexpr wint_t kEscape = 27;

// PC palette order (black, blue, green, cyan, red, magenta, brown, grey) in curses numbers.
constexpr std::array<short, 8> kCursesColour{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

const std::array<std::wstring_view, 2> kTooSmallNotice{
    L"Окно терминала слишком мало.",
    L"Увеличьте его до 80 столбцов и 25 строк.",
};

// A terminfo string capability, or "" when the terminal has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

std::string cursor_to(int row, int column) {
    const std::string cup = capability("cup");
    if (cup.empty()) return {};
    const char* move = tiparm(cup.c_str(), row, column);
    return move != nullptr ? move : "";
}

// One write for the whole update, so a screen arrives in one burst and never half drawn.
void emit(const std::string& bytes) {
    std::fflush(stdout);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t wrote = write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        sent += static_cast<std::size_t>(wrote);
    }
}

std::function<std::string(int)> colour_setter(const char* name) {
    const std::string setter = capability(name);
    if (setter.empty()) return {};
    return [setter](int colour) {
        const char* code = tiparm(setter.c_str(), colour);
        return std::string(code != nullptr ? code : "");
    };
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
    std::array<char, MB_LEN_MAX> bytes{};
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes.data(), static_cast<wchar_t>(ch), &state);
    if (length == static_cast<std::size_t>(-1)) return std::string(1, ascii_stand_in(ch));
    return std::string(bytes.data(), length);
}

// The painter keeps the colours of the last cell it wrote, so a typed character goes out as
// itself alone; curses would reset the attributes after every update and set them again.
TerminalCodes terminal_codes(bool colours) {
    TerminalCodes codes;
    codes.cursor_to = cursor_to;
    if (colours) {
        codes.foreground = colour_setter("setaf");
        codes.background = colour_setter("setab");
    }
    codes.default_colours = capability("op");
    codes.attributes_off = capability("sgr0");
    codes.bold = capability("bold");
    codes.blink = capability("blink");
    codes.clear_screen = capability("clear");
    codes.clear_to_line_end = capability("el");
    codes.cursor_left = capability("cub1");
    codes.hide_cursor = capability("civis");
    codes.show_cursor = capability("cnorm");
    codes.erase_uses_background = tigetflag("bce") > 0;
    codes.glyph = glyph_in_locale;
    return codes;
}

// Keys that terminfo leaves out: the keypad's digits in its application mode, and the Left
// arrow as it comes in the normal cursor mode (which some terminals keep whatever is asked).
void define_extra_keys() {
    for (std::size_t index = 0; index < kApplicationKeypad.size(); ++index) {
        const std::string sequence(kApplicationKeypad[index].sequence);
        define_key(sequence.c_str(), keypad_key_code(index));
    }
    define_key("\033[D", KEY_LEFT);
}

}  // namespace

NcursesTerminal::NcursesTerminal() {
    tcgetattr(STDIN_FILENO, &original_mode_);
    set_escdelay(kEscapeDelayMs);
    newterm(nullptr, stdout, stdin);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    define_extra_keys();
    nodelay(stdscr, TRUE);
    if (has_colors()) {
        start_color();
        use_default_colors();
        bright_colours_ = COLORS >= 16;
    }
    painter_.emplace(terminal_codes(has_colors()));
    leave_alternate_screen();
    const std::string restore = capability("sgr0") + capability("cnorm") + capability("rmkx") +
                                cursor_to(LINES > kRows ? kRows : LINES - 1, 0) + "\r\n";
    set_emergency_restore(restore, original_mode_);
}

NcursesTerminal::~NcursesTerminal() {
    const bool tall = LINES > kRows;
    if (have_snapshot_ && fits()) emit(painter_->paint(console_frame(kDefaultColour)));
    emit(painter_->release());
    endwin();
    // The last screen stays; the shell's prompt goes on the line below it.
    emit(capability("sgr0") + capability("cnorm") + cursor_to(tall ? kRows : LINES - 1, 0) +
         (tall ? "" : "\r\n"));
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &original_mode_);
}

// ncurses switches to the alternate screen on its first refresh; the program's screen belongs
// on the normal one, where it stays after the end and under a started command interpreter.
void NcursesTerminal::leave_alternate_screen() {
    refresh();
    emit(capability("rmcup"));
    clearok(curscr, TRUE);
}

void NcursesTerminal::present(const ConsoleView& view) {
    shown_.screen = view.screen;
    shown_.cursor_row = view.cursor_row;
    shown_.cursor_column = view.cursor_column;
    shown_.cursor_visible = view.cursor_visible;
    shown_.border = view.border;
    have_snapshot_ = true;
    draw();
}

bool NcursesTerminal::fits() const {
    return LINES >= kRows && COLS >= kColumns;
}

void NcursesTerminal::draw() {
    emit(painter_->paint(fits() ? console_frame(shown_.border) : too_small_frame()));
}

// `border` kDefaultColour gives the area around the grid the terminal's own colours, as left
// behind at the end.
PaintFrame NcursesTerminal::console_frame(int border) const {
    PaintFrame frame(LINES, COLS);
    const auto border_colour =
        static_cast<std::int8_t>(border == kDefaultColour ? kDefaultColour : colour(border));
    for (PaintCell& cell : frame.cells) cell = PaintCell{U' ', border_colour, border_colour};
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = shown_.screen.cell_at(row, column);
            frame.at(row - 1, column - 1) =
                PaintCell{cell.ch, static_cast<std::int8_t>(colour(cell.fg)),
                          static_cast<std::int8_t>(colour(cell.bg)),
                          cell.fg >= 8 && !bright_colours_, cell.blink};
        }
    }
    frame.cursor_row = shown_.cursor_row - 1;
    frame.cursor_column = shown_.cursor_column - 1;
    frame.cursor_visible = shown_.cursor_visible;
    return frame;
}

PaintFrame NcursesTerminal::too_small_frame() const {
    PaintFrame frame(LINES, COLS);
    for (std::size_t line = 0; line < kTooSmallNotice.size(); ++line) {
        const int row = LINES / 2 - 1 + static_cast<int>(line);
        if (row < 0 || row >= LINES) continue;
        const std::wstring_view text = kTooSmallNotice[line];
        const int width = static_cast<int>(text.size());
        const int column = COLS > width ? (COLS - width) / 2 : 0;
        for (int i = 0; i < width && column + i < COLS; ++i) {
            frame.at(row, column + i).ch = static_cast<char32_t>(text[static_cast<std::size_t>(i)]);
        }
    }
    frame.cursor_visible = false;
    return frame;
}

int NcursesTerminal::colour(int pc_colour) const {
    const int base = kCursesColour[static_cast<std::size_t>(pc_colour % 8)];
    return pc_colour >= 8 && bright_colours_ ? base + 8 : base;
}

void NcursesTerminal::handle_resize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    // The painter draws; curses must not refresh its own (empty) window over that on the next
    // key read.
    untouchwin(stdscr);
    painter_->forget();
    if (have_snapshot_) draw();
}

std::optional<Key> NcursesTerminal::handle_signal(int signal) {
    switch (signal) {
        case SIGWINCH:
            handle_resize();
            return std::nullopt;
        case SIGTSTP:
            stop();
            return std::nullopt;
        case SIGCONT:
            continue_after_stop();
            return std::nullopt;
        case SIGINT:
            return Key::of(KeyKind::Break);
        default:
            return Key::terminate(signal);
    }
}

// Stopped from outside (kill -TSTP): the shell gets the terminal as the interpreter does.
void NcursesTerminal::stop() {
    suspend();
    stop_until_continued();
    resume();
}

// Whoever had the terminal meanwhile may have changed its mode or size.
void NcursesTerminal::continue_after_stop() {
    reset_prog_mode();
    handle_resize();
}

Key NcursesTerminal::read_key() {
    if (waiting_key_) {
        const Key key = *waiting_key_;
        waiting_key_.reset();
        return key;
    }
    for (;;) {
        while (const int signal = signals_.take()) {
            if (const auto key = handle_signal(signal)) return *key;
        }
        wint_t code = 0;
        const int status = wget_wch(stdscr, &code);
        if (status == KEY_CODE_YES && code == KEY_RESIZE) {
            handle_resize();
            continue;
        }
        if (status == OK && code == kEscape) return escape_or_unknown_sequence();
        if (status != ERR) return decode_key(status, code);
        std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {signals_.read_fd(), POLLIN, 0}}};
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
            return Key::terminate(SIGHUP);
        }
        // A terminal that has gone away reads as the end of the session, not as an endless loop.
        // A hung-up terminal also reports POLLIN, yet has nothing left to read: ncurses found no
        // key above.
        if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return Key::terminate(SIGHUP);
        }
    }
}

// ncurses has handed over an Esc. If the rest of an escape sequence follows at once, it is a key
// that ncurses does not know (a function key of another terminal type, a cursor key in the
// other cursor mode): read as Esc and typed characters it would erase the line and then type
// into it, so it is read whole and ignored.
Key NcursesTerminal::escape_or_unknown_sequence() {
    wint_t next = 0;
    const int status = wget_wch(stdscr, &next);
    if (status == ERR) return Key::of(KeyKind::Esc);
    if (status != OK || (next != L'[' && next != L'O')) {
        if (status == OK) {
            unget_wch(static_cast<wchar_t>(next));
        } else {
            ungetch(static_cast<int>(next));
        }
        return Key::of(KeyKind::Esc);
    }
    if (next == L'[') {
        // Parameters and intermediates (0x20..0x3F), then one final character (0x40..0x7E).
        while (wget_wch(stdscr, &next) == OK && next >= 0x20 && next <= 0x3F) {
        }
    } else {
        (void)wget_wch(stdscr, &next);
    }
    return Key::of(KeyKind::Other);
}

void NcursesTerminal::discard_pending_keys() {
    flushinp();
}

void NcursesTerminal::suspend() {
    emit(painter_->release());
    painter_->forget();
    endwin();
    emit(capability("cnorm") + cursor_to(shown_.cursor_row - 1, shown_.cursor_column - 1));
}

void NcursesTerminal::resume() {
    leave_alternate_screen();
    if (have_snapshot_) draw();
    take_signals_from_away();
}

// Signals that came while another program had the terminal: a request to end is acted on at
// once, as it would have been had it come while a key was awaited; a break waits for the next
// key read.
void NcursesTerminal::take_signals_from_away() {
    while (const int signal = signals_.take()) {
        const std::optional<Key> key = handle_signal(signal);
        if (!key) continue;
        if (key->kind == KeyKind::Terminate) throw ProgramEnd{128 + key->signal, key->signal};
        waiting_key_ = key;
    }
}

}  // namespace veldoran
