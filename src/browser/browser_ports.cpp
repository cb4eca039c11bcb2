#include "browser/browser_ports.hpp"

namespace veldoran {

void BrowserTerminal::present(const ConsoleView& view) {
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
    page::present(cells_.data(), view.cursor_row, view.cursor_column, view.cursor_visible,
                  view.border);
}

Key BrowserTerminal::read_key() {
    return key_from_page_code(page::next_key());
}

void BrowserTerminal::discard_pending_keys() {
    page::discard_keys();
}

void BrowserTones::enqueue(const Tone& tone) {
    page::enqueue_tone(tone.frequency_hz, tone.duration_ticks);
}

void BrowserTones::wait_until_played() {
    page::wait_for_tones();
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
            if (code >= 32 && code <= 126) return Key::character(static_cast<char>(code));
            return Key::of(KeyKind::Other);
    }
}

}  // namespace veldoran
