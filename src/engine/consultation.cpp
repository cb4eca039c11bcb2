/*
 * Runs a consultation from its definition: introduction, questions, column totals, verdict, then a
 * wait for Enter. ask_questions is the central loop, where an answer's flow picks the next index
 * and its points go into that question's slot of the QuestionsRun. The screen carries over between
 * questions, so drawing is told what stands there and erases only what the new question does not
 * write. Answers and verdicts reach the protocol only after a check that the console has not
 * ended.
 */
#include "engine/consultation.hpp"

#include <algorithm>

#include "console/cp866.hpp"
#include "console/number.hpp"
#include "engine/outline.hpp"
#include "engine/protocol_names.hpp"

namespace veldoran {
namespace {

constexpr std::string_view kExitPrompt = "Выход в меню - ENTER";
constexpr Position kIntroPrompt{22, 2};
constexpr Position kExitPromptAt{22, 30};
constexpr std::string_view kPromptEnd = "? ";

// Reads one line at the cursor and ignores it.
void wait_for_enter(Console& console, std::string_view prompt) {
    (void)console.read_line(prompt);
}

// The cells a question's screen writes: its texts and its prompt, which the line editor ends
// with "? ".
Cells cells_shown(const QuestionScreen& question) {
    // The length is counted in decoded characters because a cell holds one character, while a
    // Cyrillic letter takes two bytes in UTF-8.
    const int prompt_length =
        static_cast<int>(decode_utf8(kQuestionPrompt).size() + kPromptEnd.size());
    return cells_of(question.writes) |
           cells_of(question.prompt.row, question.prompt.column, prompt_length);
}

void show_intro(Console& console, const Header& header, const IntroScreen& intro) {
    show_screen_header(console, header);
    perform_all(console, intro.writes);
    console.describe(text_outline(header, intro.writes));
    console.move_to(kIntroPrompt.row, kIntroPrompt.column);
    wait_for_enter(console, intro.prompt);
}

// `shown` is the question drawn before this one in the run, if any; question 1 is drawn on a
// cleared screen, over the menu, the introduction or a run that starts again.
void draw_question(Console& console, const Header& header, const QuestionScreen& question,
                   bool first, const QuestionScreen* shown) {
    // No screen may show an answer that was not typed to it.
    console.blank_last_answer();
    if (first) {
        show_screen_header(console, header);
    } else if (shown != nullptr) {
        // Only cells that the new question does not write are erased, so positions shared by both
        // stay until they are overwritten. The old prompt goes too, since cells_shown includes it.
        // When a question repeats, its own texts are left alone.
        erase(console, cells_shown(*shown) & ~cells_of(question.writes));
    }
    perform_all(console, question.writes);
    console.describe(question_outline(header, question.writes));
}

// `answer` refers into the question's options or its `other`, so an Asked must not outlive the
// Consultation it came from.
struct Asked {
    std::string line;  // as typed
    int choice;
    const Answer& answer;
};

Asked ask(Console& console, const Header& header, const QuestionScreen& question, bool first,
          const QuestionScreen* shown) {
    draw_question(console, header, question, first, shown);
    console.move_to(question.prompt.row, question.prompt.column);
    std::string line = console.read_line(kQuestionPrompt);
    const int choice = to_choice(parse_number(line));
    const auto selected = dispatch_choice<Answer>(choice, question.options);
    return {std::move(line), choice,
            selected ? question.options[static_cast<std::size_t>(choice - 1)] : question.other};
}

// The option an answer counts as: its own number, or the first option the other choices
// act like (0 if they act like none).
int counted_option(const QuestionScreen& question, int choice) {
    if (choice >= 1 && static_cast<std::size_t>(choice) <= question.options.size()) return choice;
    // `other` may equal an option by copy or by coincidence. A gate whose "no" goes on has the
    // same `other`, so choice 7 is reported as option 2. In the compression check `other` leads to
    // the menu, which no option does, so the result is 0.
    for (std::size_t i = 0; i < question.options.size(); ++i) {
        if (question.options[i] == question.other) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Each value named by its column.
std::vector<StoredPoints> named(const Consultation& c, std::span<const int> values) {
    std::vector<StoredPoints> named;
    for (std::size_t column = 0; column < std::min(c.columns.size(), kMaxPointColumns); ++column)
        named.push_back({std::string(c.columns[column]), values[column]});
    return named;
}

AnsweredQuestion answered_question(const Consultation& c, std::size_t index, const Asked& asked) {
    const QuestionScreen& question = c.questions[index];
    AnsweredQuestion answered;
    answered.number = static_cast<int>(index) + 1;
    answered.label = question_heading(question.label, question.writes);
    answered.typed = asked.line;
    answered.choice = asked.choice;
    answered.option = counted_option(question, asked.choice);
    answered.option_text = option_text(question.writes, answered.option).value_or("");
    if (asked.answer.points) answered.stored = named(c, *asked.answer.points);
    return answered;
}

// Tells the protocol what an answer did: only answers that count are listed, so a question
// shown again reports its last answer alone.
void report_answer(ProtocolRecorder& protocol, const Consultation& c, std::size_t index,
                   const Asked& asked) {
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
            if (protocol.enabled()) protocol.answered(answered_question(c, index, asked));
            break;
    }
}

// The frame and the verdict lines on the result's ground; false if the program ended before
// they were all on the screen.
bool show_verdict(Console& console, const Consultation& c, const QuestionScreen& last,
                  std::span<const ScreenWrite> lines) {
    const ResultScreen& result = c.result;
    // The width includes both end columns: from column 2 to column 49 is 48 cells.
    const Cells prompt_row = cells_of(last.prompt.row, last.prompt.column,
                                      result.answer_blanked_to - last.prompt.column + 1);
    switch (result.ground) {
        case ResultScreen::Ground::fresh_header:
            show_screen_header(console, c.header);
            break;
        case ResultScreen::Ground::last_question:
            erase(console, prompt_row);
            break;
        case ResultScreen::Ground::header_only:
            erase(console, (cells_of(last.writes) | prompt_row));
            break;
    }
    draw_double_frame(console, c.result.frame);
    perform_all(console, lines);
    const bool question_stands = result.ground == ResultScreen::Ground::last_question;
    console.describe(
        verdict_outline(c.header, lines, result.frame,
                        question_stands ? std::span(last.writes) : std::span<const ScreenWrite>()));
    return !console.ended();
}

}  // namespace

// Rows are questions, and unanswered ones hold zeros. With two columns, {2, 0}, {0, 5} and {5, 0}
// add up to {7, 5}.
std::vector<int> column_totals(std::span<const Points> stored, std::size_t columns) {
    std::vector<int> totals(std::min(columns, kMaxPointColumns), 0);
    for (const Points& points : stored) {
        for (std::size_t column = 0; column < totals.size(); ++column) {
            totals[column] += points[column];
        }
    }
    return totals;
}

Outcome ask_questions(Console& console, ProtocolRecorder& protocol, const Consultation& c,
                      QuestionsRun& run) {
    // Clears the points of a run that was restarted, and gives skipped questions and answers
    // without points a zero row.
    run.stored.assign(c.questions.size(), Points{});
    const QuestionScreen* shown = nullptr;
    std::size_t index = 0;
    while (index < c.questions.size()) {
        const QuestionScreen& question = c.questions[index];
        const Asked asked = ask(console, c.header, question, index == 0, shown);
        // This comes before anything is stored or reported, so a line cut short by the end of the
        // program does not count as an answer.
        if (console.ended()) return Outcome::program_ended;
        shown = &question;
        // Kept apart from the loop index because a skip can jump over the final question; the
        // result screen must erase or keep the one really drawn.
        run.last_shown = index;
        if (asked.answer.points) run.stored[index] = *asked.answer.points;
        report_answer(protocol, c, index, asked);
        switch (asked.answer.flow) {
            case Flow::next:
                ++index;
                break;
            case Flow::skip_next:
                // This may step past the end of the list, which is why the loop tests with < and
                // not with !=.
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

Step run_consultation(Console& console, ProtocolRecorder& protocol, const Consultation& c) {
    protocol.begin(record_title(c.header));
    QuestionsRun run;
    // Starting as restart makes the loop run at least once, and a restart shows the introduction
    // again if there is one.
    Outcome outcome = Outcome::restart;
    while (outcome == Outcome::restart) {
        if (c.intro) show_intro(console, c.header, *c.intro);
        outcome = ask_questions(console, protocol, c, run);
    }
    // Leaving for the menu and the end of the program both stop here, before any totals or verdict
    // are worked out.
    if (outcome != Outcome::completed) return Step::main_menu;
    const std::vector<int> totals = column_totals(run.stored, c.columns.size());
    const Verdict verdict = c.verdict(totals);
    if (!show_verdict(console, c, c.questions[run.last_shown], verdict.lines)) {
        return Step::main_menu;
    }
    // Recorded before the wait for Enter, so the verdict is already in the protocol if the program
    // ends at the exit prompt.
    protocol.completed(named(c, totals), verdict.rule, verdict_text(verdict.lines));
    return finish_consultation(console);
}

Step finish_consultation(Console& console) {
    console.beep();
    console.move_to(kExitPromptAt.row, kExitPromptAt.column);
    wait_for_enter(console, kExitPrompt);
    return Step::main_menu;
}

}  // namespace veldoran
