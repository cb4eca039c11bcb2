#include "engine/question.hpp"

#include "screens/colours.hpp"

namespace veldoran {
namespace {

constexpr std::string_view kExitPrompt = "Выход в меню - ENTER";
constexpr Position kAnswerField{22, 36};
constexpr Position kIntroPrompt{22, 2};
constexpr Position kExitPromptAt{22, 30};

}  // namespace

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

Step show_result(Console& console, const ResultScreen& result,
                 std::span<const ScreenWrite> verdict) {
    if (result.header) show_screen_header(console, *result.header);
    perform_all(console, result.writes);
    draw_double_frame(console, result.frame);
    perform_all(console, verdict);
    return finish_consultation(console);
}

void draw_question(Console& console, const std::optional<Header>& header,
                   std::span<const ScreenWrite> writes, int answer_blanks) {
    if (header) show_screen_header(console, *header);
    perform_all(console, writes);
    if (answer_blanks > 0) {
        perform(console, ScreenWrite{kAnswerField.row, kAnswerField.column, blanks(answer_blanks)});
    }
}

}  // namespace veldoran
