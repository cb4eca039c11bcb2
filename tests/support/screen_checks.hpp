#pragma once
// Helpers for consultation screen tests, and a guard against mistyped screen texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp866.hpp"
#include "engine/consultation.hpp"
#include "screens/colours.hpp"
#include "support/fakes.hpp"
#include "support/menu_keys.hpp"

namespace veldoran::testing {

// Menu choice `item` from the start screen on, then ENTER at the introduction.
inline std::string open_consultation(int item) {
    return "1\r" + std::to_string(item) + "\r\r";
}

// Each answer followed by ENTER.
inline std::string typed_lines(std::span<const std::string> answers) {
    std::string keys;
    for (const std::string& answer : answers) keys += answer + "\r";
    return keys;
}

// The questions of `consultation` answered in turn with `answers`: each one's stored points in
// each column, in question order.
inline std::vector<Points> stored_by_question(const Consultation& consultation,
                                              std::span<const std::string> answers) {
    Harness harness;
    harness.terminal.record_screens = false;
    harness.terminal.type(typed_lines(answers));
    QuestionsRun run;
    EXPECT_EQ(ask_questions(harness.console, harness.protocol, consultation, run),
              Outcome::completed);
    return run.stored;
}

inline constexpr Tone kBeep{800, 4.5};

inline bool beeped(const Harness& harness) {
    return std::ranges::find(harness.tones.tones, kBeep) != harness.tones.tones.end();
}

inline void copy_row(const Screen& from, Screen& to, int row) {
    for (int column = 1; column <= kColumns; ++column)
        to.cell_at(row, column) = from.cell_at(row, column);
}

// Row by row, so a failure names the row; colours once the characters agree.
inline void expect_same_screen(const Screen& shown, const Screen& expected) {
    bool same_characters = true;
    for (int row = 1; row <= kRows; ++row) {
        EXPECT_EQ(shown.row_text(row), expected.row_text(row)) << "row " << row;
        same_characters = same_characters && shown.row_text(row) == expected.row_text(row);
    }
    if (same_characters) {
        EXPECT_TRUE(shown == expected) << "the colours differ";
    }
}

inline bool is_latin_letter(char32_t ch) {
    return (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z');
}

// Every character has a code page 866 glyph, and Latin letters occur only in "ENTER": the texts
// are Russian, so a Latin look-alike (C for С, o for о) is a typing slip.
inline bool is_screen_text(std::string_view utf8) {
    std::u32string text = decode_utf8(utf8);
    for (std::size_t at = text.find(U"ENTER"); at != std::u32string::npos;
         at = text.find(U"ENTER")) {
        text.replace(at, 5, U"_");
    }
    for (const char32_t ch : text) {
        if (!unicode_to_cp866(ch) || is_latin_letter(ch)) return false;
    }
    return true;
}

}  // namespace veldoran::testing
