// The line editor under every mix of keys, from any cursor position: the line it returns, the
// cursor it shows and the cells it leaves must agree with a plain model of the editing rules.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "console/cp866.hpp"

namespace veldoran {
namespace {

struct Position {
    int row;
    int column;
};

// The abort is what makes libFuzzer report the input as a crash and keep it.
[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "line editor: %s\n", what);
    std::abort();
}

// Rows and columns count from 1. Text may use any of 16 colours, the background only the first 8.
void check_cells(const Screen& screen) {
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = screen.cell_at(row, column);
            if (!unicode_to_cp866(cell.ch)) fault("a cell holds a character outside code page 866");
            if (cell.fg > 15 || cell.bg > 7) fault("a cell holds a colour outside the palette");
        }
    }
}

// Feeds the fuzz input as keys and checks every screen the console shows while editing.
class FuzzTerminal : public Terminal {
  public:
    FuzzTerminal(const std::uint8_t* data, std::size_t size, bool tracks_last_cell)
        : data_(data), size_(size), tracks_last_cell_(tracks_last_cell) {}

    // Checks one drawn view against the model. The grid limits hold for every view, the other
    // rules only while a line is being typed.
    void present(const ConsoleView& view) override {
        if (view.cursor_row < 1 || view.cursor_row > kRows || view.cursor_column < 1 ||
            view.cursor_column > kColumns) {
            fault("the cursor left the grid");
        }
        // False before the first key is read and again once the input is used up, so the views
        // drawn around the prompt and the final Enter are not held to the editing rules.
        if (!editing_) return;
        if (!view.cursor_visible) fault("the cursor is hidden while a line is typed");
        if (tracks_last_cell_ && !line_.empty()) {
            const Position last = before(view.cursor_row, view.cursor_column);
            // The cast cannot meet a negative char, because key_for produces only codes 32 to 126.
            if (view.screen.cell_at(last.row, last.column).ch !=
                static_cast<char32_t>(line_.back())) {
                fault("the cell before the cursor does not hold the last typed character");
            }
        }
    }

    // Updates the model before handing the key over, so the next view presented must already show
    // its effect. Once the bytes run out each read gives Enter, so every input ends its line.
    Key read_key() override {
        editing_ = next_ < size_;
        if (next_ == size_) return Key::of(KeyKind::Enter);
        const Key key = key_for(data_[next_++]);
        apply(key);
        return key;
    }

    // Skipped bytes never reach apply, so the model ignores them just as the console does; the
    // next read gives Enter.
    void discard_pending_keys() override { next_ = size_; }
    void suspend() override {}
    void resume() override {}

    const std::string& expected_line() const { return line_; }
    bool break_pressed() const { return break_pressed_; }

  private:
    // The low four bits pick the kind of key: 0 to 11 type a character, so lines tend to grow.
    // Byte 65 has 1 there and types code 32 + 65 = 97, an "a". Esc and Break each have a single
    // byte value, 14 and 255, because one wipes the line and the other ends the program.
    static Key key_for(std::uint8_t byte) {
        switch (byte % 16) {
            case 12:
                return Key::of(KeyKind::Backspace);
            case 13:
                return Key::of(KeyKind::Left);
            case 14:
                return byte == 14 ? Key::of(KeyKind::Esc) : Key::of(KeyKind::Other);
            case 15:
                return byte == 255 ? Key::of(KeyKind::Break) : Key::of(KeyKind::Other);
            default:
                return Key::character(static_cast<char>(32 + byte % 95));
        }
    }

    void apply(const Key& key) {
        switch (key.kind) {
            case KeyKind::Character:
                // A character typed into a full line is dropped, and the line stays as it was.
                if (line_.size() < static_cast<std::size_t>(kMaxLineLength)) line_ += key.ch;
                break;
            case KeyKind::Backspace:
            // Left deletes the last character just like Backspace; the cursor does not move back
            // over kept text.
            case KeyKind::Left:
                if (!line_.empty()) line_.pop_back();
                break;
            case KeyKind::Esc:
                line_.clear();
                break;
            case KeyKind::Break:
                // The line is left as it stands, because read_line must still return it after a
                // break.
                break_pressed_ = true;
                break;
            default:
                break;
        }
    }

    // Before column 1 comes the last column of the row above, as a long line wraps.
    static Position before(int row, int column) {
        if (column > 1) return {row, column - 1};
        return {row - 1, kColumns};
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
    bool tracks_last_cell_;
    bool editing_ = false;
    bool break_pressed_ = false;
    std::string line_;
};

class NoTones : public ToneOutput {
  public:
    void enqueue(const Tone&) override {}
    void wait_until_played() override {}
};

class NoProcesses : public ProcessLauncher {
  public:
    int run(const std::vector<std::string>&) override { return 0; }
};

}  // namespace
}  // namespace veldoran

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldoran;
    // Three bytes set the scene: the row and cursor visibility, the column, and the prompt length
    // from 0 to 39. The rest are keys.
    if (size < 3) return 0;
    // This byte is used twice: 130 gives row 1 + 130 % 25 = 6 and, being at least 128, a visible
    // cursor.
    const int row = 1 + data[0] % kRows;
    const int column = 1 + data[1] % kColumns;
    const std::string prompt(data[2] % 40, 'x');
    // On row 25 the line ends by scrolling the window above it, so the typed cell is not the
    // one before the cursor; that rule is checked from rows 1 to 24 only.
    FuzzTerminal terminal(data + 3, size - 3, row < kRows);
    NoTones tones;
    NoProcesses launcher;
    Console console(terminal, tones, launcher, [](const char*) { return std::nullopt; });
    console.move_to(row, column, data[0] >= 128);
    const std::string line = console.read_line(prompt);
    if (line != terminal.expected_line()) fault("the returned line differs from the keys typed");
    // Checked before the write further down, which would move the cursor.
    if (console.cursor_column() != 1 || console.cursor_row() > kScrollRows) {
        fault("the line did not end at column 1 of a scrolling row");
    }
    // Editing shows the cursor even if it was hidden before, so the earlier state has to come back
    // afterwards.
    if (console.cursor_visible() != (data[0] >= 128))
        fault("the cursor visibility was not restored");
    check_cells(console.screen());
    // A break takes effect only at the next write, so one is made here to bring it out. The
    // program must then have ended if Break was among the keys read, and only then.
    console.write_text(std::u32string_view(U"x"));
    if (console.ended()) {
        if (!terminal.break_pressed()) fault("the program ended without a break");
        return 0;
    }
    if (terminal.break_pressed()) fault("a break did not end the program at the next write");
    return 0;
}
