/*
 * Replays a program's output through libvterm and reduces the resulting grid to plain cells that
 * can be compared and priced in bytes. Bytes go in through feed, a snapshot copies the grid out,
 * and the free functions work on snapshots alone, so two moments of one screen can be held side by
 * side. Each colour is packed into one integer, so cells compare by value.
 */
#include "screen_model.hpp"

#include <vterm.h>

#include "console/cp866.hpp"

namespace bench {
namespace {

// Bit 24 lies above the 24 bits of an RGB value and above the largest palette key, 256, so
// default, palette and RGB keys cannot collide.
constexpr std::uint32_t kRgbTag = 1u << 24;

std::uint32_t colour_key(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return 0;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) return 1u + colour.indexed.idx;
    return kRgbTag | (std::uint32_t{colour.rgb.red} << 16) |
           (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
}

std::size_t utf8_length(char32_t ch) {
    if (ch < 0x80) return 1;
    if (ch < 0x800) return 2;
    if (ch < 0x10000) return 3;
    return 4;
}

std::size_t digits(int value) {
    return std::to_string(value).size();
}

// ESC [ row ; column H
std::size_t cursor_move_length(int row, int column) {
    return 4 + digits(row + 1) + digits(column + 1);
}

// ESC [ fg ; bg m, with the shortest code for each colour.
std::size_t colour_change_length(const ShownCell& cell) {
    const auto code_length = [](std::uint32_t key) -> std::size_t {
        // Keys 1 to 16 are palette colours 0 to 15; 100..107 are counted as two characters too,
        // which errs on the low side.
        if (key == 0 || key <= 16) return 2;  // 39/49, 30..37/40..47, 90..97/100..107 (3 at most)
        if (key < kRgbTag) return 4 + digits(static_cast<int>(key - 1));  // 38;5;n
        return 16;
    };
    return 3 + code_length(cell.fg) + 1 + code_length(cell.bg);
}

}  // namespace

ScreenModel::ScreenModel(int rows, int columns) : terminal_(vterm_new(rows, columns)) {
    vterm_set_utf8(terminal_, 1);
    // Answers to the program's queries would go back to it; here nobody listens.
    vterm_output_set_callback(
        terminal_, [](const char*, size_t, void*) {}, nullptr);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

ScreenModel::~ScreenModel() {
    // The screen layer belongs to the terminal and is freed with it.
    vterm_free(terminal_);
}

void ScreenModel::feed(std::string_view bytes) {
    vterm_input_write(terminal_, bytes.data(), bytes.size());
}

void ScreenModel::resize(int rows, int columns) {
    vterm_set_size(terminal_, rows, columns);
}

Snapshot ScreenModel::snapshot() const {
    Snapshot shot;
    vterm_get_size(terminal_, &shot.rows, &shot.columns);
    shot.cells.reserve(static_cast<std::size_t>(shot.rows * shot.columns));
    for (int row = 0; row < shot.rows; ++row) {
        for (int column = 0; column < shot.columns; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
            ShownCell shown;
            // An empty cell holds no character; storing a space makes erased and written blanks
            // compare alike.
            shown.ch = cell.chars[0] != 0 ? static_cast<char32_t>(cell.chars[0]) : U' ';
            shown.fg = colour_key(cell.fg, true);
            shown.bg = colour_key(cell.bg, false);
            // Bit 0 is bold, bit 1 blink and bit 2 reverse; looks_same tests reverse by its value
            // 4.
            shown.attributes = static_cast<std::uint8_t>(cell.attrs.bold | cell.attrs.blink << 1 |
                                                         cell.attrs.reverse << 2);
            shot.cells.push_back(shown);
        }
    }
    return shot;
}

std::string ScreenModel::text() const {
    const Snapshot shot = snapshot();
    std::string out;
    for (int row = 0; row < shot.rows; ++row) {
        for (int column = 0; column < shot.columns; ++column)
            veldoran::append_utf8(out, shot.at(row, column).ch);
        out += '\n';
    }
    return out;
}

bool looks_same(const ShownCell& a, const ShownCell& b) {
    if (a == b) return true;
    // Two blanks may differ in foreground, bold and blink, none of which shows on a space, but not
    // in background or reverse.
    return a.ch == U' ' && b.ch == U' ' && a.bg == b.bg && (a.attributes & 4) == (b.attributes & 4);
}

bool same_region(const Snapshot& a, const Snapshot& b, int rows, int columns) {
    if (a.rows < rows || b.rows < rows || a.columns < columns || b.columns < columns) return false;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!looks_same(a.at(row, column), b.at(row, column))) return false;
        }
    }
    return true;
}

// Prices the changed cells row by row. A single changed A at the top left in default colours costs
// 6 bytes for the cursor move, 8 for the colours and 1 for the letter, 15 in all.
std::size_t change_lower_bound(const Snapshot& before, const Snapshot& after) {
    std::size_t bytes = 0;
    bool have_colour = false;
    ShownCell colour;
    for (int row = 0; row < after.rows; ++row) {
        bool in_run = false;
        for (int column = 0; column < after.columns; ++column) {
            const ShownCell& cell = after.at(row, column);
            // Cells outside the old size have nothing to compare with and count as changed;
            // testing the size first also keeps at() within its vector.
            const bool changed = row >= before.rows || column >= before.columns ||
                                 !looks_same(before.at(row, column), cell);
            if (!changed) {
                in_run = false;
                continue;
            }
            if (!in_run) bytes += cursor_move_length(row, column);
            in_run = true;
            // The colour carries over between runs and rows, so it is charged again only when it
            // differs from that of the last changed cell.
            if (!have_colour || cell.fg != colour.fg || cell.bg != colour.bg ||
                cell.attributes != colour.attributes) {
                bytes += colour_change_length(cell);
                colour = cell;
                have_colour = true;
            }
            bytes += utf8_length(cell.ch);
        }
    }
    return bytes;
}

}  // namespace bench
