/*
 * Converts a console state to and from a text file and reports how two states differ.
 * run_on_keys() produces a state by replaying keys, format_screen_file() writes it out, and
 * parse_screen_file() reads it back through one LineReader shared with its helpers, so the
 * sections must come in file order: head, characters, colour keys, legend, cursor, border.
 * Malformed input ends in a ScreenFileError, with a line number where the LineReader reports it.
 * Equal input formats to equal text, which lets a test compare a file with its own reformatted
 * content.
 */
#include "support/screen_file.hpp"

#include <optional>
#include <sstream>
#include <vector>

#include "console/cp866.hpp"
#include "support/fakes.hpp"

namespace veldoran::testing {
namespace {

// Plain ints hold a parsed value until its range is checked: 300 can be refused here, where an
// 8-bit cell field would already have turned it into 44.
struct Colour {
    int fg;
    int bg;
    bool blink;
    bool operator==(const Colour&) const = default;
};

Colour colour_of(const Cell& cell) {
    return {cell.fg, cell.bg, cell.blink};
}

std::string describe(const Colour& colour) {
    return std::to_string(colour.fg) + " on " + std::to_string(colour.bg) +
           (colour.blink ? " blink" : "");
}

// Used for both the file's cursor line and the difference report. parse_cursor() reads these same
// three words back, so the two must change together.
std::string describe_cursor(const ShownState& state) {
    return std::to_string(state.cursor_row) + " " + std::to_string(state.cursor_column) +
           (state.cursor_visible ? " visible" : " hidden");
}

// Keys in order of first appearance: a..z, then A..Z.
char legend_key(std::size_t index) {
    constexpr std::string_view kKeys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Indexes 0 to 51 have a key, 0 giving a and 26 giving A; a 53rd colour on one screen can't be
    // written.
    if (index >= kKeys.size()) throw ScreenFileError("more colours than legend keys");
    return kKeys[index];
}

// Works in code points, not UTF-8 bytes, so index k is always column k + 1 whatever the character.
std::u32string row_cells(const Screen& screen, int row) {
    std::u32string cells;
    for (int column = 1; column <= kColumns; ++column)
        cells.push_back(screen.cell_at(row, column).ch);
    return cells;
}

// Hands out the text line by line and counts as it goes, so that errors can name the line. The
// returned views point into the caller's text, which must outlive them.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : text_(text) {}

    std::string_view next() {
        // A final newline leaves at_ at the end of the text, so the next call fails here instead
        // of returning an empty extra line.
        if (at_ >= text_.size()) fail("the file ends early");
        const std::size_t end = text_.find('\n', at_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        const std::string_view line = text_.substr(at_, stop - at_);
        // Steps over the newline. For a last line without one this lands past the end, which the
        // check above covers with >=.
        at_ = stop + 1;
        ++number_;
        return line;
    }
    // The rest of a line that must begin with `prefix`.
    std::string_view after(std::string_view prefix) {
        const std::string_view line = next();
        if (!line.starts_with(prefix))
            fail("expected a line beginning \"" + std::string(prefix) + "\"");
        return line.substr(prefix.size());
    }
    // Names the line read last, since next() has already counted it. Being noreturn, it lets
    // parse_int() end on a call to it without a return value.
    [[noreturn]] void fail(const std::string& what) const {
        throw ScreenFileError("line " + std::to_string(number_) + ": " + what);
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
    int number_ = 0;
};

// The 80 cells between the fences of one grid line.
std::u32string fenced_row(LineReader& lines) {
    // Decoded before measuring, because a Cyrillic or box character takes several bytes but fills
    // one cell. A valid line is 82 characters: 80 cells and two fences.
    const std::u32string line = decode_utf8(lines.next());
    if (line.size() != kColumns + 2 || line.front() != U'|' || line.back() != U'|')
        lines.fail("expected 80 characters between two |");
    return line.substr(1, kColumns);
}

int parse_int(LineReader& lines, const std::string& word) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(word, &used);
        // std::stoi stops quietly at the first character it can't use: for 12x it returns 12 with
        // used at 2, so comparing with the word's length 3 refuses it. Words with no number or one
        // too large throw exceptions derived from std::logic_error and reach the same failure.
        if (used == word.size()) return value;
    } catch (const std::logic_error&) {
    }
    lines.fail("expected a number, found \"" + word + "\"");
}

std::vector<std::string> words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

Colour parse_legend_colour(LineReader& lines, const std::vector<std::string>& entry) {
    // An entry such as b 14 1 blink has four words; without blink it has three, and a fourth word
    // may be nothing else.
    if (entry.size() < 3 || entry.size() > 4 || (entry.size() == 4 && entry[3] != "blink"))
        lines.fail("expected a legend line: key, foreground, background, optional blink");
    const Colour colour{parse_int(lines, entry[1]), parse_int(lines, entry[2]), entry.size() == 4};
    if (colour.fg < 0 || colour.fg > 15 || colour.bg < 0 || colour.bg > 7)
        lines.fail("colour out of range");
    return colour;
}

// Takes the line as an argument because the legend loop has already read it in looking for its own
// end.
void parse_cursor(LineReader& lines, std::string_view line, ShownState& shown) {
    const std::vector<std::string> cursor = words(line.substr(std::string_view("cursor:").size()));
    if (cursor.size() != 3 || (cursor[2] != "visible" && cursor[2] != "hidden"))
        lines.fail("expected cursor: <row> <column> visible|hidden");
    shown.cursor_row = parse_int(lines, cursor[0]);
    shown.cursor_column = parse_int(lines, cursor[1]);
    shown.cursor_visible = cursor[2] == "visible";
}

void parse_head(LineReader& lines, ScreenFile& file) {
    file.description = std::string(lines.after("# "));
    try {
        file.keys = from_json_string(lines.after("keys: "));
    } catch (const ScreenFileError& error) {
        // from_json_string() knows nothing of lines, so its message is thrown again with the line
        // number in front.
        lines.fail(error.what());
    }
}

void append_hex(std::string& out, unsigned value) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    out += "\\u00";
    // The high four bits come first: Esc, 0x1b, gives the digits 1 and b. Two digits are enough,
    // as callers pass a single byte.
    out.push_back(kDigits[(value >> 4) & 0xF]);
    out.push_back(kDigits[value & 0xF]);
}

}  // namespace

ShownState shown_state(const Console& console) {
    return {console.screen(), console.cursor_row(), console.cursor_column(),
            console.cursor_visible(), console.border()};
}

ShownState run_on_keys(std::string_view keys) {
    Harness harness;
    harness.terminal.record_screens = false;
    harness.terminal.type(keys);
    // Running out of keys is the normal way to stop and gives no value. A value means the program
    // reached its own end, which is refused even if the last key caused it.
    if (harness.run_program()) throw ScreenFileError("the program ended before the keys ran out");
    return shown_state(harness.console);
}

std::string format_screen_file(const ScreenFile& file) {
    const Screen& screen = file.shown.screen;
    std::vector<Colour> legend;
    std::string text =
        "# " + file.description + "\nkeys: " + to_json_string(file.keys) + "\ntext:\n";
    for (int row = 1; row <= kRows; ++row)
        text += "|" + encode_utf8(row_cells(screen, row)) + "|\n";
    text += "colours:\n";
    for (int row = 1; row <= kRows; ++row) {
        text += "|";
        for (int column = 1; column <= kColumns; ++column) {
            const Colour colour = colour_of(screen.cell_at(row, column));
            std::size_t index = 0;
            while (index < legend.size() && !(legend[index] == colour)) ++index;
            if (index == legend.size()) legend.push_back(colour);
            text.push_back(legend_key(index));
        }
        text += "|\n";
    }
    // The legend can be written only after the colour grid, since scanning the grid is what fills
    // it.
    text += "legend:\n";
    for (std::size_t index = 0; index < legend.size(); ++index) {
        text += std::string(1, legend_key(index)) + " " + std::to_string(legend[index].fg) + " " +
                std::to_string(legend[index].bg) + (legend[index].blink ? " blink" : "") + "\n";
    }
    text += "cursor: " + describe_cursor(file.shown) + "\n";
    text += "border: " + std::to_string(file.shown.border) + "\n";
    return text;
}

// Stops after the description and keys, so screen_dump can rewrite a file whose stored grids are
// outdated or damaged.
ScreenFile parse_screen_file_head(std::string_view text) {
    LineReader lines(text);
    ScreenFile file;
    parse_head(lines, file);
    return file;
}

ScreenFile parse_screen_file(std::string_view text) {
    LineReader lines(text);
    ScreenFile file;
    parse_head(lines, file);
    Screen& screen = file.shown.screen;
    lines.after("text:");
    for (int row = 1; row <= kRows; ++row) {
        const std::u32string cells = fenced_row(lines);
        for (int column = 1; column <= kColumns; ++column)
            screen.cell_at(row, column).ch = cells[static_cast<std::size_t>(column - 1)];
    }
    lines.after("colours:");
    // The grid comes before the legend that explains it, so its keys are held here and turned into
    // colours at the end.
    std::vector<std::u32string> keys;
    for (int row = 1; row <= kRows; ++row) keys.push_back(fenced_row(lines));
    lines.after("legend:");
    // One slot for each ASCII code; an empty slot marks a key the legend doesn't define.
    std::vector<std::optional<Colour>> legend(128);
    std::string_view line = lines.next();
    // The legend has no stated length: it runs up to the cursor line, which is left in line for
    // parse_cursor(). If the text ends first, next() throws.
    for (; !line.starts_with("cursor:"); line = lines.next()) {
        const std::vector<std::string> entry = words(line);
        if (entry.empty() || entry[0].size() != 1) lines.fail("expected a one-character key");
        // The remainder keeps the index inside the table for any byte value. A repeated key takes
        // the colour of its later line.
        legend[static_cast<unsigned char>(entry[0][0]) % 128] = parse_legend_colour(lines, entry);
    }
    parse_cursor(lines, line, file.shown);
    const std::vector<std::string> border = words(lines.after("border:"));
    if (border.size() != 1) lines.fail("expected border: <colour>");
    file.shown.border = parse_int(lines, border[0]);
    if (file.shown.border < 0 || file.shown.border > 15) lines.fail("border out of range");
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const char32_t key =
                keys[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
            // The bound is tested before indexing, as a grid key can be any decoded character and
            // the table has 128 slots.
            const std::optional<Colour> colour = key < 128 ? legend[key] : std::nullopt;
            if (!colour) {
                throw ScreenFileError("colours row " + std::to_string(row) + ", column " +
                                      std::to_string(column) + ": key not in the legend");
            }
            Cell& cell = screen.cell_at(row, column);
            // The narrowing loses nothing, because parse_legend_colour() has limited the
            // foreground to 0-15 and the background to 0-7.
            cell.fg = static_cast<std::uint8_t>(colour->fg);
            cell.bg = static_cast<std::uint8_t>(colour->bg);
            cell.blink = colour->blink;
        }
    }
    return file;
}

std::string to_json_string(std::string_view keys) {
    std::string out = "\"";
    for (const char c : keys) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            default:
                // The cast matters where char is signed: a byte of 0x80 or above would be negative
                // there and be taken for a control character. Such bytes are copied unchanged.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    append_hex(out, static_cast<unsigned char>(c));
                } else {
                    out.push_back(c);
                }
        }
    }
    return out + "\"";
}

// Keys are ASCII, so \u escapes above 007F are refused rather than encoded.
std::string from_json_string(std::string_view literal) {
    // The length test refuses a lone quote, which would otherwise count as both the opening and
    // the closing one.
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        throw ScreenFileError("keys must be a JSON string in double quotes");
    std::string keys;
    for (std::size_t at = 1; at + 1 < literal.size(); ++at) {
        const char c = literal[at];
        if (c != '\\') {
            if (c == '"') throw ScreenFileError("unescaped \" in the keys");
            keys.push_back(c);
            continue;
        }
        // Moves on to the character after the backslash. If that is the closing quote, the
        // backslash has nothing left to escape and the literal is refused.
        if (++at + 1 >= literal.size()) throw ScreenFileError("the keys end in a lone \\");
        switch (literal[at]) {
            case '"':
            case '\\':
            case '/':
                keys.push_back(literal[at]);
                break;
            case 'r':
                keys.push_back('\r');
                break;
            case 'n':
                keys.push_back('\n');
                break;
            case 't':
                keys.push_back('\t');
                break;
            case 'b':
                keys.push_back('\b');
                break;
            case 'f':
                keys.push_back('\f');
                break;
            case 'u': {
                // With at on the u, the four digits end at at + 4 and the closing quote needs at +
                // 5. In a literal holding just the Esc escape, u is at 2 and the length is 8, so 7
                // still fits.
                if (at + 5 >= literal.size()) throw ScreenFileError("short \\u escape in the keys");
                const std::string hex(literal.substr(at + 1, 4));
                std::size_t used = 0;
                unsigned long value = 0;
                try {
                    value = std::stoul(hex, &used, 16);
                } catch (const std::logic_error&) {
                }
                // When std::stoul throws, used is still 0, so this one test covers a failed
                // conversion, one that stopped early and a value beyond ASCII.
                if (used != 4 || value > 0x7F) throw ScreenFileError("bad \\u escape in the keys");
                keys.push_back(static_cast<char>(value));
                // Leaves at on the last digit; the loop's own step then moves past it.
                at += 4;
                break;
            }
            default:
                throw ScreenFileError("unknown escape in the keys");
        }
    }
    return keys;
}

// Returns an empty string when the states agree, which callers use as the test for equality.
// Characters are reported by row first, then colours, cursor and border.
std::string differences(const ShownState& expected, const ShownState& shown) {
    std::ostringstream out;
    for (int row = 1; row <= kRows; ++row) {
        const std::u32string want = row_cells(expected.screen, row);
        const std::u32string got = row_cells(shown.screen, row);
        if (want == got) continue;
        std::string carets(kColumns, ' ');
        for (std::size_t k = 0; k < want.size(); ++k) {
            if (want[k] != got[k]) carets[k] = '^';
        }
        // Trailing blanks are cut after the last caret. The 12 spaces printed before the carets
        // match the width of the labels and fence above, so each caret stands under its cell.
        carets.erase(carets.find_last_not_of(' ') + 1);
        out << "row " << row << " characters:\n  expected |" << encode_utf8(want)
            << "|\n  shown    |" << encode_utf8(got) << "|\n            " << carets << "\n";
    }
    for (int row = 1; row <= kRows; ++row) {
        // Runs of neighbouring cells that differ in the same way, as one line each.
        for (int column = 1; column <= kColumns;) {
            const Colour want = colour_of(expected.screen.cell_at(row, column));
            const Colour got = colour_of(shown.screen.cell_at(row, column));
            int last = column;
            // Stretches the run while both the wanted and the shown colour stay the same. If
            // columns 20 and 21 both went from 7 on 1 to 14 on 1, last stops at 21 and the scan
            // resumes at 22. Matching cells advance one at a time, and testing last first keeps
            // last + 1 within the row.
            while (last < kColumns && !(want == got) &&
                   colour_of(expected.screen.cell_at(row, last + 1)) == want &&
                   colour_of(shown.screen.cell_at(row, last + 1)) == got) {
                ++last;
            }
            if (!(want == got)) {
                out << "row " << row << ", columns " << column << "-" << last << ": expected "
                    << describe(want) << ", shown " << describe(got) << "\n";
            }
            column = last + 1;
        }
    }
    // The position counts even when both cursors are hidden.
    if (expected.cursor_row != shown.cursor_row || expected.cursor_column != shown.cursor_column ||
        expected.cursor_visible != shown.cursor_visible) {
        out << "cursor: expected " << describe_cursor(expected) << ", shown "
            << describe_cursor(shown) << "\n";
    }
    if (expected.border != shown.border) {
        out << "border: expected " << expected.border << ", shown " << shown.border << "\n";
    }
    return out.str();
}

}  // namespace veldoran::testing
