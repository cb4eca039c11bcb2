#pragma once
// The one question engine: every consultation is a table of these screens.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/number.hpp"
#include "engine/screen_write.hpp"
#include "engine/step.hpp"
#include "protocol/recorder.hpp"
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
    bool operator==(const Answer&) const = default;
};

template <class Points>
struct QuestionScreen {
    std::optional<Header> header;  // clears the screen before the writes
    std::vector<ScreenWrite> writes;
    int answer_blanks = 0;  // blanks the screen writes at row 22, column 36 after its writes
    Position prompt{22, 2};
    // The protocol's name for the question where its writes hold no heading of their own, or
    // more than it; otherwise the heading is every write that is neither blanks nor an option.
    std::string label{};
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

enum class Outcome { completed, restart, main_menu, program_ended };

void perform_all(Console& console, std::span<const ScreenWrite> writes);

// Reads one line at the cursor and ignores it.
void wait_for_enter(Console& console, std::string_view prompt);

void show_intro(Console& console, const IntroScreen& intro);

// The beep, "Выход в меню - ENTER", then the main menu.
Step finish_consultation(Console& console);

// Header or erasing writes, the frame, the verdict lines; false if the program ended before
// they were all on the screen.
bool show_result(Console& console, const ResultScreen& result,
                 std::span<const ScreenWrite> verdict);

void draw_question(Console& console, const std::optional<Header>& header,
                   std::span<const ScreenWrite> writes, int answer_blanks);

// The heading (or label) of a question, as the protocol names it.
std::string question_heading(std::span<const ScreenWrite> writes, std::string_view label);

// The text of the line "N- text" that `writes` put on the screen last, without "N- ".
std::optional<std::string> option_line(std::span<const ScreenWrite> writes, int option);

// The verdict lines as one text.
std::string verdict_text(std::span<const ScreenWrite> verdict);

// What a stored single score is in the protocol.
std::vector<StoredPoints> protocol_points(int points);

template <class Points>
struct AskedQuestion {
    std::string line;  // as typed
    int choice;
    const Answer<Points>& answer;
};

template <class Points>
AskedQuestion<Points> run_question(Console& console, const QuestionScreen<Points>& screen) {
    draw_question(console, screen.header, screen.writes, screen.answer_blanks);
    console.move_to(screen.prompt.row, screen.prompt.column);
    std::string line = console.read_line(kQuestionPrompt);
    const int choice = to_choice(parse_number(line));
    const auto selected = dispatch_choice<Answer<Points>>(choice, screen.options);
    return {std::move(line), choice,
            selected ? screen.options[static_cast<std::size_t>(choice - 1)] : screen.other};
}

// The option an answer counts as: its own number, or the first option the other choices
// act like (0 if they act like none).
template <class Points>
int counted_option(const QuestionScreen<Points>& screen, int choice) {
    if (choice >= 1 && static_cast<std::size_t>(choice) <= screen.options.size()) return choice;
    for (std::size_t i = 0; i < screen.options.size(); ++i) {
        if (screen.options[i] == screen.other) return static_cast<int>(i) + 1;
    }
    return 0;
}

// An option line may stand from an earlier screen, so the screens before this one are searched
// too, the latest first.
template <class Points>
std::string option_text(std::span<const QuestionScreen<Points>> screens, std::size_t index,
                        int option) {
    for (std::size_t i = index + 1; i-- > 0;) {
        if (auto text = option_line(screens[i].writes, option)) return *text;
    }
    return {};
}

template <class Points>
AnsweredQuestion answered_question(std::span<const QuestionScreen<Points>> screens,
                                   std::size_t index, const AskedQuestion<Points>& asked) {
    const QuestionScreen<Points>& screen = screens[index];
    AnsweredQuestion answered;
    answered.number = static_cast<int>(index) + 1;
    answered.label = question_heading(screen.writes, screen.label);
    answered.typed = asked.line;
    answered.choice = asked.choice;
    answered.option = counted_option(screen, asked.choice);
    answered.option_text = option_text(screens, index, answered.option);
    if (asked.answer.points) answered.stored = protocol_points(*asked.answer.points);
    return answered;
}

// Tells the protocol what an answer did: only answers that count are listed, so a question
// shown again reports its last answer alone.
template <class Points>
void report_answer(ProtocolRecorder& protocol, std::span<const QuestionScreen<Points>> screens,
                   std::size_t index, const AskedQuestion<Points>& asked) {
    switch (asked.answer.flow) {
        case Flow::repeat:
            break;
        case Flow::restart:
            protocol.restarted();
            break;
        case Flow::main_menu:
            protocol.left_for_menu(asked.line);
            break;
        case Flow::next:
        case Flow::skip_next:
            if (protocol.enabled()) protocol.answered(answered_question(screens, index, asked));
            break;
    }
}

// Runs the screens in order; `store(index, points)` receives each stored answer, `protocol`
// what each answer did.
template <class Points>
Outcome run_questions(Console& console, ProtocolRecorder& protocol,
                      std::span<const QuestionScreen<Points>> screens,
                      const std::function<void(std::size_t, const Points&)>& store) {
    std::size_t index = 0;
    while (index < screens.size()) {
        const AskedQuestion<Points> asked = run_question(console, screens[index]);
        if (console.ended()) return Outcome::program_ended;
        const Answer<Points>& answer = asked.answer;
        if (answer.points) store(index, *answer.points);
        report_answer(protocol, screens, index, asked);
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
