/*
 * Proves the painter by replaying its bytes. A ScreenPainter turns frames into escape sequences
 * using xterm-like codes, MiniTerminal interprets those bytes into a frame of its own, and
 * expect_looks_like compares the two. The painter and the terminal both carry state from one paint
 * to the next, so each paint must be run on the terminal in order, and replacing the terminal goes
 * together with painter.forget(). Other tests look at the bytes themselves, where brevity, missing
 * colours or an 8-bit encoding matter.
 */
#include "platform/terminal/screen_painter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldoran {
namespace {

std::string csi(const std::string& body) {
    return "\x1b[" + body;
}

// Colours 0-7 map to 30-37 and 8-15 to the bright range from 90, with backgrounds 10 higher:
// colour 12 gives 94 as foreground and 104 as background.
TerminalCodes xterm_codes() {
    TerminalCodes codes;
    // Frames count rows and columns from 0 and the terminal from 1, so row 18, column 50 becomes
    // "19;51H".
    codes.cursor_to = [](int row, int column) {
        return csi(std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
    };
    codes.foreground = [](int colour) {
        return csi(std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8) + "m");
    };
    codes.background = [](int colour) {
        return csi(std::to_string(colour < 8 ? 40 + colour : 100 + colour - 8) + "m");
    };
    codes.default_colours = csi("39;49m");
    codes.attributes_off = csi("m");
    codes.bold = csi("1m");
    codes.blink = csi("5m");
    codes.clear_screen = csi("H") + csi("2J");
    codes.clear_to_line_end = csi("K");
    codes.cursor_left = "\b";
    codes.hide_cursor = csi("?25l");
    codes.show_cursor = csi("?25h");
    // Has to agree with MiniTerminal, whose J and K fill with the pen's background. The painter
    // may then clear to a colour instead of sending blanks.
    codes.erase_uses_background = true;
    return codes;
}

// Just enough of a terminal to run the codes above: what the user would see after the bytes.
class MiniTerminal {
  public:
    MiniTerminal(int rows, int columns) : frame_(rows, columns) {
        // Old contents differ from the blanks a frame holds, so a cell the painter wrongly takes
        // for already blank is caught by the comparison.
        for (PaintCell& cell : frame_.cells) cell.ch = U'?';  // whatever was there before
    }

    void run(const std::string& bytes) {
        // step() returns the index of the next unread byte, so the loop has no increment of its
        // own.
        for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }
    const PaintFrame& shown() const { return frame_; }

  private:
    std::size_t step(const std::string& bytes, std::size_t i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        // Skips the escape byte and the bracket after it, without checking the latter: the codes
        // above use no other kind of sequence.
        if (byte == 0x1b) return control(bytes, i + 2);
        if (byte == '\b') {
            // After a glyph in the last column the cursor still stands on that column, so a
            // backspace cancels the wrap and moves one column left from there.
            wrap_pending_ = false;
            if (frame_.cursor_column > 0) --frame_.cursor_column;
            return i + 1;
        }
        if (byte == '\r') {
            wrap_pending_ = false;
            frame_.cursor_column = 0;
            return i + 1;
        }
        // The lead byte gives the length of the UTF-8 sequence; the shifted mask keeps its
        // payload, and each following byte adds six bits. For Ж, D0 96: D0 & 1F = 10, then (10 <<
        // 6) | 16 = 416, all hexadecimal.
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t ch = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) ch = (ch << 6) | (bytes[i + k] & 0x3F);
        print(ch);
        return i + static_cast<std::size_t>(length);
    }

    // Wrapping is deferred: a glyph in the last column leaves the cursor there, and only the next
    // glyph moves to a new line. This lets the bottom-right cell be filled without disturbing the
    // screen. Nothing scrolls: on the last row a wrap returns to column 0 of the same row.
    void print(char32_t ch) {
        if (wrap_pending_) {
            wrap_pending_ = false;
            frame_.cursor_column = 0;
            if (frame_.cursor_row + 1 < frame_.rows) ++frame_.cursor_row;
        }
        frame_.at(frame_.cursor_row, frame_.cursor_column) =
            PaintCell{ch, pen_.fg, pen_.bg, pen_.bold, pen_.blink};
        if (frame_.cursor_column + 1 < frame_.columns) {
            ++frame_.cursor_column;
        } else {
            wrap_pending_ = true;
        }
    }

    // Reads the parameters, then one final byte that selects the action, and returns the index
    // after it. `i` points just past the bracket.
    std::size_t control(const std::string& bytes, std::size_t i) {
        std::string params;
        while (i < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[i])) ||
                                    bytes[i] == ';' || bytes[i] == '?')) {
            params += bytes[i++];
        }
        const char final = bytes[i];
        std::vector<int> numbers;
        // The question mark of private modes is skipped, so "?25" gives 25. An empty field counts
        // as 0, and the loop runs once even for no parameters, so a bare "m" yields one 0 and
        // resets the pen.
        std::size_t start = params.starts_with("?") ? 1 : 0;
        while (start <= params.size()) {
            const std::size_t end = std::min(params.find(';', start), params.size());
            const std::string number = params.substr(start, end - start);
            numbers.push_back(number.empty() ? 0 : std::stoi(number));
            start = end + 1;
        }
        // Any sequence cancels the wrap, colour changes included. A painter that changed colour
        // after the last column and relied on wrapping would overwrite that column here and fail
        // the comparison.
        wrap_pending_ = false;
        if (final == 'H') {
            // Without two numbers the cursor goes home; otherwise the one-based position is turned
            // back into a zero-based one.
            frame_.cursor_row = numbers.size() > 1 ? numbers[0] - 1 : 0;
            frame_.cursor_column = numbers.size() > 1 ? numbers[1] - 1 : 0;
        } else if (final == 'J') {
            // Clears the whole screen whatever the parameter, as 2J is the only form in use, and
            // leaves the cursor in place.
            for (PaintCell& cell : frame_.cells) cell = PaintCell{U' ', pen_.fg, pen_.bg};
        } else if (final == 'K') {
            for (int column = frame_.cursor_column; column < frame_.columns; ++column) {
                frame_.at(frame_.cursor_row, column) = PaintCell{U' ', pen_.fg, pen_.bg};
            }
        } else if (final == 'l' || final == 'h') {
            frame_.cursor_visible = final == 'h';
        } else if (final == 'm') {
            for (const int n : numbers) sgr(n);
        }
        return i + 1;
    }

    // Bold and blink can only be switched on individually; 0 is the one code that turns them off,
    // and it drops the colours with them. A painter leaving a bold cell must therefore set its
    // colours again.
    void sgr(int n) {
        if (n == 0) pen_ = PaintCell{};
        if (n == 1) pen_.bold = true;
        if (n == 5) pen_.blink = true;
        if (n == 39) pen_.fg = kDefaultColour;
        if (n == 49) pen_.bg = kDefaultColour;
        if (n >= 30 && n <= 37) pen_.fg = n - 30;
        if (n >= 40 && n <= 47) pen_.bg = n - 40;
        if (n >= 90 && n <= 97) pen_.fg = n - 90 + 8;
        if (n >= 100 && n <= 107) pen_.bg = n - 100 + 8;
    }

    PaintFrame frame_;
    // Colours and attributes for the next glyph; its character is not used.
    PaintCell pen_;
    bool wrap_pending_ = false;
};

PaintFrame filled(int rows, int columns, std::int8_t fg, std::int8_t bg) {
    PaintFrame frame(rows, columns);
    for (PaintCell& cell : frame.cells) cell = PaintCell{U' ', fg, bg};
    return frame;
}

// Does not clip: the text must fit in the row from `column` on.
void write(PaintFrame& frame, int row, int column, const std::u32string& text, std::int8_t fg,
           std::int8_t bg) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        frame.at(row, column + static_cast<int>(i)) = PaintCell{text[i], fg, bg};
    }
}

// The ASSERT macros leave only this function, at the first differing cell, so a broken screen
// gives one message and not thousands.
void expect_looks_like(const PaintFrame& shown, const PaintFrame& wanted) {
    ASSERT_EQ(shown.cells.size(), wanted.cells.size());
    for (int row = 0; row < wanted.rows; ++row) {
        for (int column = 0; column < wanted.columns; ++column) {
            const PaintCell& a = shown.at(row, column);
            const PaintCell& b = wanted.at(row, column);
            // A blank shows nothing but its background, so two blanks match even if their
            // foreground, bold or blink differ. This leaves the painter free to skip needless pen
            // changes.
            const bool same = a == b || (a.ch == U' ' && b.ch == U' ' && a.bg == b.bg);
            ASSERT_TRUE(same) << "cell " << row << "," << column << ": shows U+" << std::hex
                              << static_cast<unsigned>(a.ch) << " " << std::dec << a.fg << "/"
                              << a.bg << ", wanted U+" << std::hex << static_cast<unsigned>(b.ch)
                              << " " << std::dec << b.fg << "/" << b.bg;
        }
    }
    EXPECT_EQ(shown.cursor_row, wanted.cursor_row);
    EXPECT_EQ(shown.cursor_column, wanted.cursor_column);
    EXPECT_EQ(shown.cursor_visible, wanted.cursor_visible);
}

// A black start screen with text, then a menu-like screen that is partly blue, a box glyph row
// that reaches the last column, bright and blinking cells, a screen cleared to blue, and a
// larger window: after every paint the terminal shows exactly the frame.
TEST(ScreenPainter, TerminalShowsEveryFrameItIsGiven) {
    std::vector<PaintFrame> frames;

    PaintFrame start = filled(25, 80, 7, 0);
    write(start, 1, 35, U"VELDORAN", 7, 0);
    write(start, 22, 1, U"Для работы в программе нажми '1'? ", 7, 0);
    start.cursor_row = 22;
    start.cursor_column = 35;
    frames.push_back(start);

    PaintFrame menu = filled(25, 80, 7, 0);
    // All 80 columns are filled, which leaves a wrap pending at the end of the row.
    write(menu, 1, 0, std::u32string(80, U'─'), 7, 4);
    write(menu, 5, 9, U"╔" + std::u32string(59, U'═') + U"╗", 7, 4);
    write(menu, 7, 12, U"1- Неотложная неврология", 7, 4);
    write(menu, 9, 12, U"мигает", 15, 4);
    menu.at(9, 12).blink = true;
    menu.at(11, 12) = PaintCell{U'Ж', 7, 4, true, false};
    menu.cursor_visible = false;
    frames.push_back(menu);

    PaintFrame blue = filled(25, 80, 7, 4);
    write(blue, 3, 3, U"ОПРЕДЕЛЕНИЕ", 7, 4);
    write(blue, 24, 70, U"0123456789", 7, 4);  // the bottom-right cell too
    frames.push_back(blue);

    // A black foreground on black: the blanks around the text have a colour pair that the text
    // does not share.
    PaintFrame wide = filled(30, 100, 0, 0);
    write(wide, 3, 3, U"ОПРЕДЕЛЕНИЕ", 7, 4);
    wide.at(29, 99) = PaintCell{U'x', kDefaultColour, kDefaultColour};
    frames.push_back(wide);

    ScreenPainter painter(xterm_codes());
    MiniTerminal terminal(25, 80);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // A new window has unknown contents, so the painter must forget what it believes is on
        // screen; otherwise it would send only the differences from the old frame.
        if (frames[i].rows != terminal.shown().rows) {
            terminal = MiniTerminal(frames[i].rows, frames[i].columns);
            painter.forget();
        }
        terminal.run(painter.paint(frames[i]));
        expect_looks_like(terminal.shown(), frames[i]);
    }
}

// Starts each test with a prompt already painted and checked, so a test sees only the bytes its
// own edits cause.
class PromptEditing : public ::testing::Test {
  protected:
    PromptEditing() : painter_(xterm_codes()), terminal_(25, 80), frame_(filled(25, 80, 7, 0)) {
        write(frame_, 18, 9, U"╚═════Выбери нужную цифру и введи ENTER? ═══╝", 7, 4);
        frame_.cursor_row = 18;
        // 41 glyphs of the prompt precede the cursor, which puts it on the first ═ after the
        // question mark and its space. Typed digits replace that line.
        frame_.cursor_column = 9 + 41;
        show();
    }

    // Paints, checks the terminal against the whole frame and returns the bytes, so a short answer
    // that draws wrongly still fails.
    std::string show() {
        const std::string bytes = painter_.paint(frame_);
        terminal_.run(bytes);
        expect_looks_like(terminal_.shown(), frame_);
        return bytes;
    }

    std::string type(char32_t ch) {
        frame_.at(frame_.cursor_row, frame_.cursor_column++) = PaintCell{ch, 7, 4};
        return show();
    }

    // The cell becomes a blank and not the ═ that typing replaced.
    std::string erase() {
        frame_.at(frame_.cursor_row, --frame_.cursor_column) = PaintCell{U' ', 7, 4};
        return show();
    }

    ScreenPainter painter_;
    MiniTerminal terminal_;
    PaintFrame frame_;
};

// The pen stays as the prompt left it, so a typed digit is its own single byte.
TEST_F(PromptEditing, TypedDigitsGoOutAsThemselves) {
    EXPECT_EQ(type(U'1'), "1");
    EXPECT_EQ(type(U'2'), "2");
    EXPECT_EQ(type(U'.'), ".");
}

TEST_F(PromptEditing, BackspaceStepsBackBlanksAndStepsBack) {
    type(U'1');
    type(U'2');
    // The first backspace moves onto the digit, the blank overwrites it and advances the cursor,
    // and the second backspace returns to the freed cell.
    EXPECT_EQ(erase(), "\b \b");
}

TEST_F(PromptEditing, UnchangedFrameSendsNothing) {
    EXPECT_EQ(show(), "");
}

TEST_F(PromptEditing, ForgottenTerminalIsClearedAndDrawnAgain) {
    painter_.forget();
    // The fresh terminal is full of question marks, so anything short of a complete redraw fails
    // in show().
    terminal_ = MiniTerminal(25, 80);
    const std::string bytes = show();
    EXPECT_NE(bytes.find(csi("2J")), std::string::npos);
}

TEST(ScreenPainter, TerminalWithoutColoursGetsNoColourCodes) {
    TerminalCodes codes = xterm_codes();
    // An empty function stands for a terminal without that capability. default_colours stays set,
    // and the prefix checks below would catch it too, as it begins with "39".
    codes.foreground = nullptr;
    codes.background = nullptr;
    ScreenPainter painter(codes);
    PaintFrame frame = filled(25, 80, 7, 1);
    write(frame, 0, 0, U"текст", 7, 1);
    const std::string bytes = painter.paint(frame);
    EXPECT_EQ(bytes.find(csi("3")), std::string::npos);
    EXPECT_EQ(bytes.find(csi("4")), std::string::npos);
    EXPECT_NE(bytes.find("текст"), std::string::npos);
}

// An 8-bit terminal (KOI8-R here) gets its own bytes for every glyph, never UTF-8.
TEST(ScreenPainter, GlyphsGoOutInTheTerminalsEncoding) {
    TerminalCodes codes = xterm_codes();
    codes.glyph = [](char32_t ch) -> std::string {
        switch (ch) {
            case U'Ж':
                return "\xF6";
            case U'╔':
                return "\xA5";
            default:
                return ch < 0x80 ? std::string(1, static_cast<char>(ch)) : "?";
        }
    };
    ScreenPainter painter(codes);
    PaintFrame frame = filled(25, 80, 7, 1);
    write(frame, 0, 0, U"╔Ж", 7, 1);
    const std::string bytes = painter.paint(frame);
    // The two bytes must be adjacent: both glyphs share a pen and a row, so nothing belongs
    // between them.
    EXPECT_NE(bytes.find("\xA5\xF6"), std::string::npos);
    EXPECT_EQ(bytes.find("Ж"), std::string::npos);
    EXPECT_EQ(bytes.find("╔"), std::string::npos);
}

}  // namespace
}  // namespace veldoran
