/*
 * Carries the console's output, keys and tones across to the page. The terminal packs a whole
 * screen into a reused buffer and hands it over with the outline, and reads keys as page codes.
 * The tones are scheduled on a timeline measured by the page's clock, and enqueue waits when that
 * timeline has no room yet.
 */
#include "browser/browser_ports.hpp"

#include <algorithm>
#include <string>

#include "browser/page_outline.hpp"

namespace veldoran {
namespace {

using PageSeconds = std::chrono::duration<double>;

ToneTime page_now() {
    return std::chrono::duration_cast<ToneTime>(PageSeconds(page::tone_clock()));
}

double page_seconds(ToneTime time) {
    return PageSeconds(time).count();
}

}  // namespace

void BrowserTerminal::present(const ConsoleView& view) {
    // Cells go row by row, two words each, in the layout page_bridge.hpp gives. Foreground 7 on
    // background 1 without blink packs to 7 + 256 = 263.
    std::size_t word = 0;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = view.screen.cell_at(row, column);
            cells_[word++] = static_cast<std::uint32_t>(cell.ch);
            cells_[word++] = static_cast<std::uint32_t>(cell.fg) |
                             static_cast<std::uint32_t>(cell.bg) << 8 |
                             static_cast<std::uint32_t>(cell.blink ? 1 : 0) << 16;
        }
    }
    // A view without an outline still sends a valid, empty JSON object.
    const std::string outline = view.outline ? page::outline_json(*view.outline) : "{}";
    page::present(cells_.data(), view.cursor_row, view.cursor_column, view.cursor_visible,
                  view.border, outline.c_str());
}

Key BrowserTerminal::read_key() {
    return key_from_page_code(page::next_key());
}

void BrowserTerminal::discard_pending_keys() {
    page::discard_keys();
}

// Blocks until the timeline has room for the tone, so a long series of tones holds the program
// back instead of piling up.
void BrowserTones::enqueue(const Tone& tone) {
    ToneTime now = page_now();
    const ToneTime room = timeline_.room_at(now);
    if (room > now) {
        page::wait_for_clock(page_seconds(room));
        // The clock's seconds, cut to whole nanoseconds, may fall just short of the room.
        now = std::max(page_now(), room);
    }
    const ScheduledTone scheduled = timeline_.add(now, tone);
    page::sound_tone(scheduled.starts_run, page_seconds(scheduled.start),
                     page_seconds(scheduled.end), scheduled.pitch_hz, scheduled.audibility);
}

void BrowserTones::wait_until_played() {
    const ToneTime end = timeline_.played_out_at();
    // Without a wait when the last tone's end has already passed.
    if (end > page_now()) page::wait_for_clock(page_seconds(end));
}

Key key_from_page_code(int code) {
    switch (code) {
        case page::kBreakCode:
            return Key::of(KeyKind::Break);
        case page::kBackspaceCode:
            return Key::of(KeyKind::Backspace);
        case page::kEnterCode:
            return Key::of(KeyKind::Enter);
        case page::kEscCode:
            return Key::of(KeyKind::Esc);
        case page::kLeftCode:
            return Key::of(KeyKind::Left);
        default:
            // The printable ASCII range; 127, for instance, falls through to Other.
            if (code >= 32 && code <= 126) return Key::character(static_cast<char>(code));
            return Key::of(KeyKind::Other);
    }
}

}  // namespace veldoran
