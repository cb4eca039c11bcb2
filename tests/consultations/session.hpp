#pragma once
// Running a consultation from the main menu on a scripted keyboard, and reading its screens.

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp866.hpp"
#include "console/screen.hpp"
#include "engine/consultation.hpp"
#include "support/fakes.hpp"
#include "support/screen_checks.hpp"

namespace veldoran::testing {

// The keys that open the menu from the start screen, choose `item`, type each answer with
// Enter, and press the Enter that leaves the verdict.
inline std::string consultation_keys(char item, std::span<const std::string> answers) {
    return std::string{'1', '\r', item, '\r'} + typed_lines(answers) + '\r';
}

// One program run on a script; it stops when the script runs out (normally at the next menu).
struct Session {
    explicit Session(std::string_view keys) {
        harness.terminal.type(keys);
        harness.run_program();
    }
    Session(char item, std::span<const std::string> answers)
        : Session(consultation_keys(item, answers)) {}

    const std::vector<Screen>& prompts() const { return harness.terminal.screens_at_prompts(); }
    // The screens at the prompts of one consultation: after the start screen and the menu,
    // up to and including its verdict, before the menu shown next.
    std::span<const Screen> consultation_screens() const {
        if (prompts().size() < 3) return {};
        return std::span(prompts()).subspan(2, prompts().size() - 3);
    }
    // `at` throws, and so fails the test, if the program ended too early.
    const Screen& verdict_screen() const { return prompts().at(prompts().size() - 2); }
    const Screen& last_screen() const { return prompts().at(prompts().size() - 1); }

    Harness harness;
};

// Columns `first` to `last` of `row`, as UTF-8.
inline std::string cells(const Screen& screen, int row, int first = 1, int last = kColumns) {
    std::u32string out;
    for (int column = first; column <= last; ++column)
        out.push_back(screen.cell_at(row, column).ch);
    return encode_utf8(out);
}

// Blanks in columns `first` to `last`, with `text` placed from `column` on.
inline std::string stretch_of(int first, int last, int column, std::string_view text) {
    std::u32string cells(static_cast<std::size_t>(last - first + 1), U' ');
    const std::u32string glyphs = decode_utf8(text);
    cells.replace(static_cast<std::size_t>(column - first), glyphs.size(), glyphs);
    return encode_utf8(cells);
}

// A whole row of blanks with `texts` placed at their columns.
inline std::string row_of(std::initializer_list<std::pair<int, std::string_view>> texts) {
    std::u32string row(kColumns, U' ');
    for (const auto& [column, text] : texts) {
        const std::u32string glyphs = decode_utf8(text);
        row.replace(static_cast<std::size_t>(column - 1), glyphs.size(), glyphs);
    }
    return encode_utf8(row);
}

inline std::string blank_row() {
    return std::string(kColumns, ' ');
}

// Rows `first` to `last` holding the question's texts at their places and nothing else (a text
// without a row of its own stands at the start of the row below the one before).
inline std::vector<std::string> own_lines(const QuestionScreen& question, int first, int last) {
    std::vector<std::u32string> rows(kRows + 1, std::u32string(kColumns, U' '));
    int row = 0;
    for (const ScreenWrite& write : question.writes) {
        const bool follows = write.row == kFollows;
        row = follows ? row + 1 : write.row;
        const std::u32string text = decode_utf8(write.text);
        rows.at(static_cast<std::size_t>(row))
            .replace(static_cast<std::size_t>(follows ? 0 : write.column - 1), text.size(), text);
    }
    std::vector<std::string> lines;
    for (int line = first; line <= last; ++line)
        lines.push_back(encode_utf8(rows[static_cast<std::size_t>(line)]));
    return lines;
}

// Nothing an earlier question wrote is left between rows `first` and `last`.
inline void expect_only_own_lines(const Screen& screen, const QuestionScreen& question, int first,
                                  int last) {
    const std::vector<std::string> expected = own_lines(question, first, last);
    for (int row = first; row <= last; ++row) {
        EXPECT_EQ(cells(screen, row), expected[static_cast<std::size_t>(row - first)])
            << "row " << row;
    }
}

// Every row passes the text guard; the consultations' own screens never show MS DOS.
inline void expect_screen_texts_only(const Screen& screen) {
    for (int row = 1; row <= kRows; ++row) {
        EXPECT_TRUE(is_screen_text(screen.row_text(row)))
            << "row " << row << ": " << screen.row_text(row);
    }
}

}  // namespace veldoran::testing
