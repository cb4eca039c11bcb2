#pragma once
// The one question engine: every consultation is a table of these screens.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "engine/screen_write.hpp"
#include "engine/step.hpp"
#include "screens/drawing.hpp"

namespace veldoran {

inline constexpr std::string_view kQuestionPrompt = "Выбери нужную цифру и введи ENTER";

struct Position {
    int row;
    int column;
};

// Where an answer leads within a questionnaire.
enum class Flow {
    next,       // the following screen (after the last: the verdict)
    skip_next,  // the screen after the following one
    repeat,     // this screen again, from its first write
    restart,    // the consultation from its beginning
    main_menu,  // leave the consultation at once
};

template <class Points>
struct Answer {
    std::optional<Points> points;  // stored for this screen, if any
    Flow flow = Flow::next;
};

template <class Points>
struct QuestionScreen {
    std::optional<Header> header;  // clears the screen before the writes
    std::vector<ScreenWrite> writes;
    int answer_blanks = 0;  // blanks at row 22, column 36; 0 leaves the last answer standing
    Position prompt{22, 2};
    std::vector<Answer<Points>> options;  // dispatch entries 1..count
    Answer<Points> other;                 // any other choice number
};

struct IntroScreen {
    Header header;
    std::vector<ScreenWrite> writes;
    std::string_view prompt;  // at row 22, column 2
};

// What comes before the verdict box: a fresh header, or erasing writes over the last question.
struct ResultScreen {
    std::optional<Header> header;
    std::vector<ScreenWrite> writes;
    FrameBox frame;
};

enum class Outcome { completed, restart, main_menu };

void perform_all(Console& console, std::span<const ScreenWrite> writes);

// Reads one line at the cursor and ignores it.
void wait_for_enter(Console& console, std::string_view prompt);

void show_intro(Console& console, const IntroScreen& intro);

// The beep, "Выход в меню - ENTER", then the main menu.
Step finish_consultation(Console& console);

// Header or erasing writes, the frame, the verdict lines, then `finish_consultation`.
Step show_result(Console& console, const ResultScreen& result,
                 std::span<const ScreenWrite> verdict);

void draw_question(Console& console, const std::optional<Header>& header,
                   std::span<const ScreenWrite> writes, int answer_blanks);

template <class Points>
const Answer<Points>& run_question(Console& console, const QuestionScreen<Points>& screen) {
    draw_question(console, screen.header, screen.writes, screen.answer_blanks);
    console.move_to(screen.prompt.row, screen.prompt.column);
    const int choice = console.ask_choice(kQuestionPrompt);
    const auto selected = dispatch_choice<Answer<Points>>(choice, screen.options);
    return selected ? screen.options[static_cast<std::size_t>(choice - 1)] : screen.other;
}

// Runs the screens in order; `store(index, points)` receives each stored answer.
template <class Points>
Outcome run_questions(Console& console, std::span<const QuestionScreen<Points>> screens,
                      const std::function<void(std::size_t, const Points&)>& store) {
    std::size_t index = 0;
    while (index < screens.size()) {
        const Answer<Points>& answer = run_question(console, screens[index]);
        if (answer.points) store(index, *answer.points);
        switch (answer.flow) {
            case Flow::next:
                ++index;
                break;
            case Flow::skip_next:
                index += 2;
                break;
            case Flow::repeat:
                break;
            case Flow::restart:
                return Outcome::restart;
            case Flow::main_menu:
                return Outcome::main_menu;
        }
    }
    return Outcome::completed;
}

}  // namespace veldoran
