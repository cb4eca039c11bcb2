/*
 * Draws the screens of a consultation and turns their texts into names for the protocol. Drawing a
 * question stops short of reading its answer, which is left to the caller, while the introduction
 * and the exit prompt wait for ENTER themselves. Output is layered, later writes covering earlier
 * ones, so the order of calls within each function matters. The text helpers tell options from
 * headings by the "N- " prefix alone.
 */
#include "engine/question.hpp"

#include <algorithm>
#include <cctype>

#include "screens/colours.hpp"

namespace veldoran {
namespace {

constexpr std::string_view kExitPrompt = "Выход в меню - ENTER";
constexpr Position kAnswerField{22, 36};
constexpr Position kIntroPrompt{22, 2};
constexpr Position kExitPromptAt{22, 30};

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "N- text": the option number N, or 0 for any other line.
int option_number(std::string_view line) {
    const auto dash = line.find("- ");
    // At most three characters may stand before the dash: "12- text" goes on as option 12, while a
    // dash further into a sentence leaves the line a heading.
    if (dash == 0 || dash > 3 || dash == std::string_view::npos) return 0;
    const std::string_view digits = line.substr(0, dash);
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return 0;
    }
    // Between one and three digits get here, so the conversion can neither fail nor overflow.
    return std::stoi(std::string(digits));
}

std::string joined(std::span<const ScreenWrite> writes, bool (*wanted)(std::string_view)) {
    std::string text;
    for (const ScreenWrite& write : writes) {
        const std::string_view line = trimmed(write.text);
        if (line.empty() || !wanted(line)) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

}  // namespace

std::string question_heading(std::span<const ScreenWrite> writes, std::string_view label) {
    if (!label.empty()) return std::string(label);
    return joined(writes, [](std::string_view line) { return option_number(line) == 0; });
}

std::optional<std::string> option_line(std::span<const ScreenWrite> writes, int option) {
    // Plain lines count as number 0, so a search for 0 would return one of them as an option.
    if (option < 1) return std::nullopt;
    // Searched from the back: when two writes carry the same number, the one drawn later is found.
    for (auto write = writes.rbegin(); write != writes.rend(); ++write) {
        const std::string_view line = trimmed(write->text);
        if (option_number(line) == option)
            return std::string(trimmed(line.substr(line.find("- ") + 2)));
    }
    return std::nullopt;
}

std::string verdict_text(std::span<const ScreenWrite> verdict) {
    return joined(verdict, [](std::string_view) { return true; });
}

// A single score has one column, and its name is left empty.
std::vector<StoredPoints> protocol_points(int points) {
    return {{"", points}};
}

void perform_all(Console& console, std::span<const ScreenWrite> writes) {
    for (const ScreenWrite& write : writes) perform(console, write);
}

void wait_for_enter(Console& console, std::string_view prompt) {
    (void)console.read_line(prompt);
}

void show_intro(Console& console, const IntroScreen& intro) {
    show_screen_header(console, intro.header);
    perform_all(console, intro.writes);
    console.move_to(kIntroPrompt.row, kIntroPrompt.column);
    wait_for_enter(console, intro.prompt);
}

Step finish_consultation(Console& console) {
    console.beep();
    console.move_to(kExitPromptAt.row, kExitPromptAt.column);
    wait_for_enter(console, kExitPrompt);
    return Step::main_menu;
}

bool show_result(Console& console, const ResultScreen& result,
                 std::span<const ScreenWrite> verdict) {
    if (result.header) show_screen_header(console, *result.header);
    perform_all(console, result.writes);
    // The frame comes after the erasing writes and before the verdict, whose lines stand inside
    // it.
    draw_double_frame(console, result.frame);
    perform_all(console, verdict);
    // Asked once, after the last write, so an end during any of the steps above gives false.
    return !console.ended();
}

void draw_question(Console& console, const std::optional<Header>& header,
                   std::span<const ScreenWrite> writes, int answer_blanks) {
    // No screen may show an answer that was not typed to it, whatever its own blanks cover.
    console.blank_last_answer();
    // The header clears the screen, so it must come before the writes; without one they go over
    // what already stands there.
    if (header) show_screen_header(console, *header);
    perform_all(console, writes);
    if (answer_blanks > 0) {
        // Written last, to clear the answer field of anything the writes left in it.
        perform(console, ScreenWrite{kAnswerField.row, kAnswerField.column, blanks(answer_blanks)});
    }
}

}  // namespace veldoran
