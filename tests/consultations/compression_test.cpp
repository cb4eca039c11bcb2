// tests/consultations/: each consultation typed through, against point tables of their own.
#include "consultations/compression/compression.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "consultations/session.hpp"
#include "screens/colours.hpp"
#include "support/fakes.hpp"
#include "support/screen_checks.hpp"

namespace veldoran::testing {
namespace {

using Answers = std::vector<std::string>;

// Prompts before question 1: the start screen, the menu and the introduction.
constexpr std::size_t kFirstQuestionPrompt = 3;
// Indexes into the recorded screens count from 0: question n waits at kFirstQuestionPrompt + n -
// 1, so question 21 is at 23 and the verdict at 24.
constexpr std::size_t kVerdictPrompt = kFirstQuestionPrompt + 21;

// The baseline most tests vary, worth -33 points. Entry 0 answers question 1.
const Answers kAllOnes(21, "1");
// Worth 22 points in all, against -139 for kLowest below; the verdict test checks both totals.
const Answers kHighest{"2", "1", "2", "1", "1", "1", "1", "2", "3", "2", "7",
                       "1", "4", "1", "1", "2", "2", "3", "4", "3", "3"};
const Answers kLowest{"3", "3", "1", "5", "2", "2", "3", "3", "5", "1", "5",
                      "5", "3", "2", "4", "1", "1", "2", "1", "2", "2"};

// `answers` with the answer to question `question` (from 1) replaced.
Answers changed(Answers answers, std::initializer_list<std::pair<int, std::string>> changes) {
    // Questions count from 1 and are not range-checked, so each must lie between 1 and the number
    // of answers. If a question is listed twice, the later change stands.
    for (const auto& [question, answer] : changes)
        answers[static_cast<std::size_t>(question - 1)] = answer;
    return answers;
}

// `count` must not exceed the number of answers, or the end iterator would pass the end of the
// list.
Answers first(std::size_t count, const Answers& answers) {
    return Answers(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(count));
}

// The verdict's first line, as row 12 shows it inside the frame.
constexpr std::string_view kPresent = "ЕСТЬ СДАВЛЕНИЕ МОЗГА";
// Shown for totals from -13 to 13, both ends included. Lower totals show kPresent and higher ones
// kAbsent.
constexpr std::string_view kUnclear = "НЕЯСНАЯ КЛИНИЧЕСКАЯ СИТУАЦИЯ";
constexpr std::string_view kAbsent = "ОТСУТСТВУЕТ СДАВЛЕНИЕ МОЗГА";

// Requires the menu prompt on row 22 as well, so the verdict's words alone do not pass on a screen
// that is asking for something else.
bool shows_verdict(const Screen& screen, std::string_view verdict) {
    return screen.row_text(12).find(verdict) != std::string::npos &&
           screen.row_text(22).find("Выход в меню - ENTER? ") != std::string::npos;
}

// Runs menu item 3 with these answers; the script ends at the next prompt.
void run_check(Harness& harness, const Answers& answers) {
    // The opening keys answer the three prompts before question 1, and each answer then takes one
    // prompt. The last recorded screen is therefore the one that follows the last answer.
    harness.terminal.type(open_consultation(3) + typed_lines(answers));
    harness.run_program();
}

// The points each question stored, in question order.
std::vector<int> stored_points(const Answers& answers) {
    // Scores the answers from the consultation's own data, apart from the screens, and takes the
    // first value stored for each question.
    std::vector<int> points;
    for (const Points& stored : stored_by_question(compression_check(), answers)) {
        points.push_back(stored[0]);
    }
    return points;
}

int total_of(const std::vector<int>& points) {
    int total = 0;
    for (const int value : points) total += value;
    return total;
}

// Tries both ends of the scale and both sides of each bound. Points and screen are checked
// separately, so a failure tells a wrong score from a wrong verdict.
TEST(CompressionCheck, TotalDecidesTheVerdict) {
    struct Case {
        const char* name;
        Answers answers;
        int total;
        std::string_view verdict;
    };
    // The lower bound is reached from kAllOnes at -33: option 2 in questions 3, 8 and 10 replaces
    // -7, -6 and -9 with -3 in all, giving -14. Option 3 in question 21 then replaces -1 with 0,
    // giving -13. On the upper side, two changed answers bring kHighest from 22 down to 14 or 13.
    const Case cases[] = {
        {"highest option everywhere", kHighest, 22, kAbsent},
        {"lowest option everywhere", kLowest, -139, kPresent},
        {"option 1 everywhere", kAllOnes, -33, kPresent},
        {"just above the upper bound", changed(kHighest, {{1, "3"}, {2, "4"}}), 14, kAbsent},
        {"upper bound", changed(kHighest, {{1, "1"}, {3, "1"}}), 13, kUnclear},
        {"lower bound", changed(kAllOnes, {{3, "2"}, {8, "2"}, {10, "2"}, {21, "3"}}), -13,
         kUnclear},
        {"just below the lower bound", changed(kAllOnes, {{3, "2"}, {8, "2"}, {10, "2"}}), -14,
         kPresent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(total_of(stored_points(c.answers)), c.total);

        Harness harness;
        run_check(harness, c.answers);
        const auto& screens = harness.terminal.screens_at_prompts();
        // Three opening prompts, 21 questions and the verdict make 25 screens. A different count
        // means the run left the questions early or asked for something more, and the last screen
        // would not be the verdict.
        ASSERT_EQ(screens.size(), kVerdictPrompt + 1);
        EXPECT_TRUE(shows_verdict(screens.back(), c.verdict)) << screens.back().dump();
        EXPECT_EQ(harness.tones.tones.back(), kBeep);
    }
}

TEST(CompressionCheck, VerdictLeadsBackToTheMenuDrawnAnew) {
    Harness harness;
    // The extra Enter answers the verdict's own prompt, which adds one more screen, the menu.
    harness.terminal.type(open_consultation(3) + typed_lines(kAllOnes) + "\r");
    harness.run_program();
    const auto& screens = harness.terminal.screens_at_prompts();
    ASSERT_EQ(screens.size(), kVerdictPrompt + 2);
    EXPECT_TRUE(shows_main_menu(screens.back()));
}

// Entry n - 1 belongs to question n. The list adds up to -33, the total the verdict test expects
// for the same answers.
TEST(CompressionCheck, OptionOneEverywhereStoresEachQuestionsFirstPoints) {
    const std::vector<int> expected{1, 2,  -7, 3, 1,  1,  1,  -6, 0,  -9, 1,
                                    3, -2, 1,  0, -7, -4, -2, -6, -3, -1};
    EXPECT_EQ(stored_points(kAllOnes), expected);
}

// Questions 6, 12, 15 and 17 offer option lines that an earlier question drew, yet the points must
// be their own. The rows for 15 and 17 answer 1, which leaves kAllOnes unchanged, so they repeat
// the 0 and -4 of the table above.
TEST(CompressionCheck, LinesLeftStandingScoreWithTheLaterQuestionsPoints) {
    struct Case {
        int question;
        const char* answer;
        int points;
    };
    const Case cases[] = {
        {6, "2", -10}, {12, "5", -6}, {12, "7", 0}, {15, "1", 0}, {17, "1", -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "question " << c.question << " answer " << c.answer);
        EXPECT_EQ(stored_points(changed(kAllOnes, {{c.question, c.answer}}))
                      .at(static_cast<std::size_t>(c.question - 1)),
                  c.points);
    }
}

// The typed line is rounded before it is compared with the options. In question 3, which has two,
// "0.5" becomes 0 and leaves, while "1.5" and "2.5" both become 2 and go on. In question 21,
// "99999" is capped at 32767 and still leaves.
TEST(CompressionCheck, AnAnswerThatIsNoOptionLeavesForTheMenuAtOnce) {
    struct Case {
        int question;
        const char* answer;
        bool leaves;
    };
    const Case cases[] = {
        {1, "abc", true}, {3, "3", true},   {3, "0", true},      {3, "-1", true},
        {3, "", true},    {3, "0.5", true}, {3, "2.5", false},   {3, "1.5", false},
        {9, "8", true},   {12, "8", true},  {15, "5", true},     {15, "1", false},
        {21, "4", true},  {21, "3", false}, {21, "99999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "question " << c.question << " answer '" << c.answer << "'");
        // Answers 1 up to the question before, then types the tested answer as the last line, so
        // the final screen shows where that answer led.
        Answers answers = first(static_cast<std::size_t>(c.question - 1), kAllOnes);
        answers.push_back(c.answer);
        Harness harness;
        run_check(harness, answers);
        const auto& screens = harness.terminal.screens_at_prompts();
        // The count is the same whether the answer leaves or goes on: for question 3 it is 3 + 3 +
        // 1 = 7, the seventh screen being the menu or question 4. Only the content of that screen
        // tells them apart.
        ASSERT_EQ(screens.size(), kFirstQuestionPrompt + answers.size() + 1);
        EXPECT_EQ(shows_main_menu(screens.back()), c.leaves);
        // Silence is required only when the answer leaves. Option 3 in question 21 leads to the
        // verdict, which does beep.
        EXPECT_FALSE(c.leaves && beeped(harness));
    }
}

// The first run leaves at question 21 with 22 points gathered from kHighest. If they carried over,
// the second run would end at 22 - 33 = -11 and show kUnclear instead of kPresent.
TEST(CompressionCheck, ARunAfterLeavingStartsAfresh) {
    Harness harness;
    Answers left_at_last = kHighest;
    left_at_last.back() = "4";
    // After the menu returns, "3" and Enter choose the consultation again, and the second Enter
    // passes its introduction.
    harness.terminal.type(open_consultation(3) + typed_lines(left_at_last) + "3\r\r" +
                          typed_lines(kAllOnes));
    harness.run_program();
    const auto& screens = harness.terminal.screens_at_prompts();
    // Index 24 is the menu shown after leaving and 25 the second introduction. 21 questions and a
    // verdict follow, so the last index is 47.
    const std::size_t second_intro = kFirstQuestionPrompt + 21 + 1;
    ASSERT_EQ(screens.size(), second_intro + 1 + 21 + 1);
    EXPECT_NE(screens[second_intro].row_text(22).find("Для работы нажми ENTER? "),
              std::string::npos);
    EXPECT_TRUE(shows_verdict(screens.back(), kPresent));
}

// Each question, drawn over all the ones before it, shows exactly its own lines, the option lines
// it keeps standing from an earlier question included.
TEST(CompressionCheck, EveryQuestionShowsOnlyItsOwnLines) {
    Harness harness;
    run_check(harness, kAllOnes);
    const auto& screens = harness.terminal.screens_at_prompts();
    ASSERT_EQ(screens.size(), kVerdictPrompt + 1);
    // The index from 0 serves both the question list and the screens. Each screen was recorded
    // while its question waited, before the answer was typed.
    for (std::size_t question = 0; question < 21; ++question) {
        SCOPED_TRACE(::testing::Message() << "question " << question + 1);
        expect_only_own_lines(screens[kFirstQuestionPrompt + question],
                              compression_check().questions[question], 3, 21);
    }
}

TEST(CompressionCheck, BorrowedOptionLinesReadAsTheLaterQuestionOffersThem) {
    struct Case {
        int question;
        int row;
        const char* text;
    };
    // These lines were drawn for an earlier question and stay on the screen. The texts are
    // compared letter for letter, so a changed spelling in the consultation must be changed here
    // too.
    const Case cases[] = {
        {6, 9, "1- Нет"},
        {6, 11, "2- Есть"},
        {12, 10, "2- Умереная асимметрия"},
        {12, 11, "3- Умеренное двухстороннее повышение"},
        {12, 12, "4- Умеренное двухстороннее снижение"},
        {12, 14, "5- Выраженная ассиметрия"},
        {12, 15, "6- Двухстороннее выраженое повышение"},
        {12, 16, "7- Двухстороннее выраженое снижение"},
        {15, 9, "1- Отсутствует"},
        {17, 9, "1- Есть"},
        {17, 11, "2- Нет"},
    };
    Harness harness;
    run_check(harness, kAllOnes);
    const auto& screens = harness.terminal.screens_at_prompts();
    ASSERT_EQ(screens.size(), kVerdictPrompt + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "question " << c.question << " row " << c.row);
        const std::string row =
            screens[kFirstQuestionPrompt + static_cast<std::size_t>(c.question - 1)].row_text(
                c.row);
        // Drops the blanks that fill the row. On an empty row find_last_not_of returns npos, and
        // adding 1 wraps it to 0, which leaves an empty string.
        EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.text);
    }
}

// Ten answers carry the run to the prompt of question 11, hence 3 + 11 screens. Question 9 must
// leave row 22 blank, and question 10 must wipe row 23, or two prompts would stand on the screen
// at once.
TEST(CompressionCheck, QuestionNineAsksOneRowLowerAndQuestionTenClearsIt) {
    Harness harness;
    run_check(harness, first(10, kAllOnes));
    const auto& screens = harness.terminal.screens_at_prompts();
    ASSERT_EQ(screens.size(), kFirstQuestionPrompt + 11);
    const Screen& ninth = screens[kFirstQuestionPrompt + 8];
    const Screen& tenth = screens[kFirstQuestionPrompt + 9];
    const std::string prompt_row = row_of({{2, "Выбери нужную цифру и введи ENTER? "}});
    EXPECT_EQ(ninth.row_text(22), blank_row());
    EXPECT_EQ(ninth.row_text(23), prompt_row);
    EXPECT_EQ(tenth.row_text(22), prompt_row);
    EXPECT_EQ(tenth.row_text(23), blank_row());
}

TEST(CompressionCheck, TextsAreRussianInCodePage866) {
    const Consultation& check = compression_check();
    // The introduction is read without a check that it exists, so this test relies on the
    // consultation having one.
    for (const ScreenWrite& write : check.intro->writes) {
        EXPECT_TRUE(is_screen_text(write.text)) << write.text;
    }
    EXPECT_TRUE(is_screen_text(check.intro->prompt));
    for (const auto& question : check.questions) {
        for (const ScreenWrite& write : question.writes) {
            EXPECT_TRUE(is_screen_text(write.text)) << write.text;
        }
    }
}

}  // namespace
}  // namespace veldoran::testing
