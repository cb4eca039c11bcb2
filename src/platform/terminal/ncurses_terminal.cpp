#include "platform/terminal/ncurses_terminal.hpp"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/terminal/key_decoder.hpp"

namespace veldoran {
namespace {

// Long enough for a terminal's escape sequence to arrive whole, short enough to feel instant.
constexpr int kEscapeDelayMs = 25;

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

void emit(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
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
    nodelay(stdscr, TRUE);
    if (has_colors()) {
        start_color();
        // Pair 0 becomes the terminal's own colours, so black and grey are always sent explicitly.
        use_default_colors();
        colours_ = true;
        bright_colours_ = COLORS >= 16;
    }
    leave_alternate_screen();
    const std::string restore = capability("sgr0") + capability("cnorm") + capability("rmkx") +
                                cursor_to(LINES > kRows ? kRows : LINES - 1, 0) + "\r\n";
    set_emergency_restore(restore, original_mode_);
}

NcursesTerminal::~NcursesTerminal() {
    const bool tall = LINES > kRows;
    if (have_snapshot_ && fits()) {
        draw_grid();
        draw_border_area(-1);
        wnoutrefresh(stdscr);
        doupdate();
    }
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
    if (!fits()) {
        draw_too_small_notice();
    } else {
        draw_grid();
        draw_border_area(shown_.border);
        wmove(stdscr, shown_.cursor_row - 1, shown_.cursor_column - 1);
        curs_set(shown_.cursor_visible ? 1 : 0);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void NcursesTerminal::draw_grid() {
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = shown_.screen.cell_at(row, column);
            attr_t attributes = cell.blink ? A_BLINK : A_NORMAL;
            if (cell.fg >= 8 && !bright_colours_) attributes |= A_BOLD;
            const std::array<wchar_t, 2> text{static_cast<wchar_t>(cell.ch), L'\0'};
            cchar_t glyph{};
            setcchar(&glyph, text.data(), attributes, pair_for(cell.fg, cell.bg), nullptr);
            mvwadd_wch(stdscr, row - 1, column - 1, &glyph);
        }
    }
}

// `border` -1 gives the terminal's own colours, as left behind at the end.
void NcursesTerminal::draw_border_area(int border) {
    const short pair = border < 0 ? 0 : pair_for(border, border);
    cchar_t blank{};
    setcchar(&blank, L" ", A_NORMAL, pair, nullptr);
    for (int row = 0; row < LINES; ++row) {
        for (int column = row < kRows ? kColumns : 0; column < COLS; ++column) {
            mvwadd_wch(stdscr, row, column, &blank);
        }
    }
}

void NcursesTerminal::draw_too_small_notice() {
    werase(stdscr);
    for (std::size_t line = 0; line < kTooSmallNotice.size(); ++line) {
        const int row = LINES / 2 - 1 + static_cast<int>(line);
        const int width = static_cast<int>(kTooSmallNotice[line].size());
        const int column = COLS > width ? (COLS - width) / 2 : 0;
        mvwaddnwstr(stdscr, row, column, kTooSmallNotice[line].data(), COLS - column);
    }
    curs_set(0);
}

short NcursesTerminal::pair_for(int foreground, int background) {
    if (!colours_) return 0;
    const auto key = std::make_pair(colour(foreground), colour(background));
    if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    const auto pair = static_cast<short>(pairs_.size() + 1);
    if (pair >= COLOR_PAIRS) return 0;
    init_pair(pair, static_cast<short>(key.first), static_cast<short>(key.second));
    pairs_.emplace(key, pair);
    return pair;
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
    clearok(curscr, TRUE);
    werase(stdscr);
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

void NcursesTerminal::discard_pending_keys() {
    flushinp();
}

void NcursesTerminal::suspend() {
    endwin();
    emit(capability("cnorm") + cursor_to(shown_.cursor_row - 1, shown_.cursor_column - 1));
}

void NcursesTerminal::resume() {
    leave_alternate_screen();
    werase(stdscr);
    if (have_snapshot_) draw();
}

}  // namespace veldoran
