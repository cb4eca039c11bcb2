#include "platform/terminal/terminal_state.hpp"

#include <array>
#include <csignal>
#include <string_view>

namespace veldoran {
namespace {

const std::array<std::wstring_view, 2> kTooSmall{
    L"Окно терминала слишком мало.",
    L"Увеличьте его до 80 столбцов и 24 строк.",
};
// Row 25 holds something, so 24 rows are not enough.
constexpr std::wstring_view kTooSmallForRow25 = L"Увеличьте его до 80 столбцов и 25 строк.";

int usable_side(int side) {
    return side < kLargestSide ? side : kLargestSide;
}

// Looks at characters alone: a space with a coloured background still counts as blank.
bool row_blank(const Screen& screen, int row) {
    for (int column = 1; column <= kColumns; ++column) {
        if (screen.cell_at(row, column).ch != U' ') return false;
    }
    return true;
}

}  // namespace

TerminalState::TerminalState(std::function<KeyDecoder()> make_decoder, TerminalPalette palette)
    : make_decoder_(std::move(make_decoder)), palette_(palette) {}

void TerminalState::resize(int rows, int columns) {
    rows_ = usable_side(rows);
    columns_ = usable_side(columns);
}

bool TerminalState::present(const ConsoleView& view) {
    // A view not yet drawn is replaced, so several presented while keys wait cost one drawing.
    pending_.emplace(view);
    return !keys_waiting();
}

std::optional<PaintFrame> TerminalState::take_pending() {
    if (!pending_) return std::nullopt;
    shown_ = Shown{pending_->screen, pending_->cursor_row, pending_->cursor_column,
                   pending_->cursor_visible, pending_->border};
    have_shown_ = true;
    pending_.reset();
    return frame_of(shown_);
}

std::optional<PaintFrame> TerminalState::shown_frame() const {
    if (!have_shown_) return std::nullopt;
    return frame_of(shown_);
}

std::optional<PaintFrame> TerminalState::last_frame() const {
    if (!have_shown_ || !fits(shown_.screen, shown_.cursor_row)) return std::nullopt;
    return console_frame(shown_, kDefaultColour);
}

// The grid's rows 1 to 24 are all the program's screens show; row 25 is needed only once
// something stands in it, and the cursor never goes where it cannot be seen.
bool TerminalState::fits(const Screen& screen, int cursor_row) const {
    if (columns_ < kColumns || rows_ < kScrollRows) return false;
    // With exactly kScrollRows rows, a blank last row is not enough: the cursor must stand above
    // it too.
    return rows_ > kScrollRows || (row_blank(screen, kRows) && cursor_row <= kScrollRows);
}

bool TerminalState::key_counts() const {
    // The newest view decides, even undrawn: it is the one the next key would act on.
    if (pending_) return fits(pending_->screen, pending_->cursor_row);
    return fits(shown_.screen, shown_.cursor_row);
}

PaintFrame TerminalState::frame_of(const Shown& shown) const {
    return fits(shown.screen, shown.cursor_row) ? console_frame(shown, shown.border)
                                                : too_small_frame(shown);
}

// `border` kDefaultColour gives the area around the grid the terminal's own colours, as left
// behind at the end.
PaintFrame TerminalState::console_frame(const Shown& shown, int border) const {
    PaintFrame frame(rows_, columns_);
    const auto border_colour = static_cast<std::int8_t>(
        border == kDefaultColour ? kDefaultColour : terminal_colour(border, palette_));
    // The whole frame gets the border first; the grid then overwrites its top left corner.
    for (PaintCell& cell : frame.cells) cell = PaintCell{U' ', border_colour, border_colour};
    // Only the rows need a limit: fits() has made sure of kColumns columns, and that a row left
    // out is blank.
    const int grid_rows = rows_ < kRows ? rows_ : kRows;
    for (int row = 1; row <= grid_rows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            frame.at(row - 1, column - 1) = paint_cell(shown.screen.cell_at(row, column), palette_);
        }
    }
    // Screen positions count from 1, frame positions from 0.
    frame.cursor_row = shown.cursor_row - 1;
    frame.cursor_column = shown.cursor_column - 1;
    frame.cursor_visible = shown.cursor_visible;
    return frame;
}

// Light grey on black, as the program's start screen: the terminal's own colours are unknown.
PaintFrame TerminalState::too_small_frame(const Shown& shown) const {
    PaintFrame frame(rows_, columns_);
    const PaintCell blank = paint_cell(Cell{}, palette_);
    for (PaintCell& cell : frame.cells) cell = blank;
    std::array<std::wstring_view, 2> notice = kTooSmall;
    if (!row_blank(shown.screen, kRows)) notice[1] = kTooSmallForRow25;
    for (std::size_t line = 0; line < notice.size(); ++line) {
        // On 24 rows the lines go to rows 11 and 12, counted from 0; on a single row the first
        // would be at -1 and is skipped, and the second takes row 0.
        const int row = rows_ / 2 - 1 + static_cast<int>(line);
        if (row < 0 || row >= rows_) continue;
        const std::wstring_view text = notice[line];
        const int width = static_cast<int>(text.size());
        // A text of 28 characters on 60 columns starts at column 16; on 20 columns it starts at 0
        // and is cut at the edge.
        const int column = columns_ > width ? (columns_ - width) / 2 : 0;
        for (int i = 0; i < width && column + i < columns_; ++i) {
            frame.at(row, column + i).ch = static_cast<char32_t>(text[static_cast<std::size_t>(i)]);
        }
    }
    frame.cursor_visible = false;
    return frame;
}

void TerminalState::feed(std::string_view bytes, Clock::time_point now) {
    // An empty read must not renew last_input_, or an unfinished key would wait longer for its
    // rest.
    if (bytes.empty()) return;
    decoder().feed(bytes);
    last_input_ = now;
}

std::optional<DecodedKey> TerminalState::decode(Clock::time_point now) {
    return decoder().next(idle(now));
}

std::chrono::milliseconds TerminalState::idle(Clock::time_point now) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - last_input_);
}

int TerminalState::wait_limit_ms(Clock::time_point now) const {
    if (!decoder_ || !decoder_->holding()) return -1;
    const auto left = kEscapeTimeout - idle(now);
    // One more than what is left, so that the wait ends past the timeout and not just on it: 20
    // left gives 21. Once it has run out, 0 makes the caller look at once.
    return left.count() > 0 ? static_cast<int>(left.count()) + 1 : 0;
}

// Bytes of an unfinished key wait for the rest; keys decoded while looking for an interruption
// wait their turn.
bool TerminalState::keys_waiting() const {
    return (decoder_ && decoder_->holding()) || !typed_ahead_.empty();
}

void TerminalState::drop_keys() {
    // No decoder is made just to be cleared, and an interruption already found is kept.
    if (decoder_) decoder_->clear();
    typed_ahead_.clear();
}

KeyDecoder& TerminalState::decoder() {
    if (!decoder_) decoder_.emplace(make_decoder_());
    return *decoder_;
}

bool TerminalState::queue_or_interrupt(const Key& key) {
    if (key.kind == KeyKind::Break) {
        interruption_ = key;
        return true;
    }
    typed_ahead_.push_back(key);
    return false;
}

// These were typed before whatever the decoder still holds, so they must be taken before decode is
// asked for more.
std::optional<Key> TerminalState::take_typed_ahead() {
    if (typed_ahead_.empty()) return std::nullopt;
    const Key key = typed_ahead_.front();
    typed_ahead_.pop_front();
    return key;
}

Reaction TerminalState::signal_taken(int signal, JobPlace place) {
    switch (signal) {
        case SIGWINCH:
            return {{TerminalStep::resize}, std::nullopt};
        case SIGTSTP:
            return stop(TerminalStep::stop_alone, place);
        case SIGCONT:
            // Back from a stop that was not its own: modes and size may have changed.
            return continued(place.in_foreground);
        case SIGINT:
            return {{}, Key::of(KeyKind::Break)};
        default:
            ending_ = true;
            return {{}, Key::terminate(signal)};
    }
}

Reaction TerminalState::requested(TerminalRequest request, JobPlace place) {
    switch (request) {
        case TerminalRequest::repaint:
            return {{TerminalStep::repaint}, std::nullopt};
        case TerminalRequest::suspend:
            return stop(TerminalStep::stop_group, place);
        case TerminalRequest::none:
            break;
    }
    return {};
}

// The shell gets the terminal as the interpreter does; back, the screen is drawn again whole,
// the line being typed included. A group that cannot be stopped (no shell with job control
// above it) would only be left in the shell's mode meanwhile: the request is ignored.
Reaction TerminalState::stop(TerminalStep how, JobPlace place) {
    if (!place.can_stop) return {};
    handed_over_ = true;
    return {{TerminalStep::hand_over, how}, std::nullopt};
}

// Continued in the background (`bg`, or the shell's SIGCONT after `kill %1`), the program does
// not touch the terminal until it has the foreground again.
Reaction TerminalState::continued(bool in_foreground) {
    if (in_foreground) return take_back();
    handed_over_ = true;
    return {{TerminalStep::wait_for_foreground}, std::nullopt};
}

// An end that came meanwhile ends the program there, the terminal left as the shell has it.
Reaction TerminalState::foreground_regained() {
    if (ending_) return {};
    return take_back();
}

Reaction TerminalState::hand_over() {
    handed_over_ = true;
    return {{TerminalStep::hand_over}, std::nullopt};
}

Reaction TerminalState::take_back() {
    handed_over_ = false;
    return {{TerminalStep::take_back}, std::nullopt};
}

std::optional<Key> TerminalState::end_of_session() const {
    if (!gone_) return std::nullopt;
    return Key::terminate(SIGHUP);
}

Leaving TerminalState::leaving() const {
    if (handed_over_) return Leaving::untouched;
    return ending_ ? Leaving::at_once : Leaving::drained;
}

std::optional<Key> TerminalState::take_interruption() {
    std::optional<Key> key = interruption_;
    // Cleared as it is handed over, so one break interrupts once.
    interruption_.reset();
    return key;
}

}  // namespace veldoran
