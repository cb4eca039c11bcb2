#pragma once
// The one consultation engine: a consultation is a definition (its header, introduction,
// question table and a rule from the points to the verdict), and `run_consultation` runs any
// of them.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.hpp"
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

// What an answer stores: a value in each point column of its consultation (most have one).
inline constexpr std::size_t kMaxPointColumns = 2;
using Points = std::array<int, kMaxPointColumns>;

struct Answer {
    std::optional<Points> points;  // stored for this screen, if any
    Flow flow = Flow::next;
    bool operator==(const Answer&) const = default;
};

// Everything a question shows below the header. Question 1 is drawn on a cleared screen with
// the consultation's header; each later one over the question before, whatever that showed and
// this one does not erased, so a line that stands from the screen before is written again here.
// Ask (engine/ask.hpp) builds them.
struct QuestionScreen {
    std::vector<ScreenWrite> writes;
    Position prompt{22, 2};
    // The protocol's name for the question where its writes hold no heading of their own;
    // otherwise the heading is every write that is neither an option nor a group heading.
    std::string label{};
    std::vector<Answer> options;  // dispatch entries 1..count
    Answer other;                 // any other choice number
};

// Drawn on a cleared screen with the consultation's header; ENTER goes on.
struct IntroScreen {
    std::vector<ScreenWrite> writes;
    std::string_view prompt;  // at row 22, column 2
};

// What stands around the verdict's frame: a fresh header, the last question's texts, or the
// header alone with all the last question wrote erased.
struct ResultScreen {
    enum class Ground { fresh_header, last_question, header_only };
    Ground ground;
    FrameBox frame;
    // Over the last question, its prompt row is blanked from the prompt to this column, the
    // answer typed there included as far as it reaches (beyond, it stays, as the screens show).
    int answer_blanked_to = 0;
};

// The verdict's lines, its own copy, and the rule for the record: how the totals gave it.
struct Verdict {
    Verdict(std::span<const ScreenWrite> shown, std::string how)
        : lines(shown.begin(), shown.end()), rule(std::move(how)) {}
    std::vector<ScreenWrite> lines;
    std::string rule;
};

struct Consultation {
    Header header;  // also the record's name of the consultation
    // The names of its point columns; a single score has one unnamed column.
    std::vector<std::string_view> columns{""};
    std::optional<IntroScreen> intro;
    std::vector<QuestionScreen> questions;
    ResultScreen result;
    Verdict (*verdict)(std::span<const int> totals);  // one total per column
};

// The one way a consultation's definition is kept: built by `build` at its first use, not at
// every start of the program.
template <Consultation (*build)()>
const Consultation& built_once() {
    static const Consultation built = build();
    return built;
}

enum class Outcome { completed, restart, main_menu, program_ended };

// Introduction (if any), questions, verdict; a restart begins again at the introduction.
// Ends at the main menu.
Step run_consultation(Console& console, ProtocolRecorder& protocol, const Consultation& c);

// One run through the questions.
struct QuestionsRun {
    std::vector<Points> stored;  // the points of each question's answer; zero if none counted
    std::size_t last_shown = 0;  // the question on the screen at the end
};

// Asks the questions in the order their answers lead, from zero points; `protocol` learns what
// each answer did.
Outcome ask_questions(Console& console, ProtocolRecorder& protocol, const Consultation& c,
                      QuestionsRun& run);

// Each of the first `columns` columns summed over the stored points.
std::vector<int> column_totals(std::span<const Points> stored, std::size_t columns);

// The beep, "Выход в меню - ENTER", then the main menu.
Step finish_consultation(Console& console);

}  // namespace veldoran
