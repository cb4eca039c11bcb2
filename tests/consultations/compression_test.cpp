#include "consultations/compression/compression.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "screens/colours.hpp"
#include "support/fakes.hpp"
#include "support/screen_checks.hpp"

namespace veldoran::testing {
namespace {

using Answers = std::vector<std::string>;

constexpr Header kTitle{"ЭКСПРЕСС-ДИАГНОСТИКА СДАВЛЕНИЯ ГОЛОВНОГО МОЗГА", 17};
// Prompts before question 1: the start screen, the menu and the introduction.
constexpr std::size_t kFirstQuestionPrompt = 3;
constexpr std::size_t kVerdictPrompt = kFirstQuestionPrompt + 21;

const Answers kAllOnes(21, "1");
const Answers kHighest{"2", "1", "2", "1", "1", "1", "1", "2", "3", "2", "7",
                       "1", "4", "1", "1", "2", "2", "3", "4", "3", "3"};
const Answers kLowest{"3", "3", "1", "5", "2", "2", "3", "3", "5", "1", "5",
                      "5", "3", "2", "4", "1", "1", "2", "1", "2", "2"};

// `answers` with the answer to question `question` (from 1) replaced.
Answers changed(Answers answers, std::initializer_list<std::pair<int, std::string>> changes) {
    for (const auto& [question, answer] : changes)
        answers[static_cast<std::size_t>(question - 1)] = answer;
    return answers;
}

Answers first(std::size_t count, const Answers& answers) {
    return Answers(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(count));
}

const std::vector<ScreenWrite> kPresent{
    {12, 30, "ЕСТЬ СДАВЛЕНИЕ МОЗГА"},
    {13, 15, "(необходима экстренная нейрохирургическая помощь)"},
};
const std::vector<ScreenWrite> kUnclear{
    {12, 26, "НЕЯСНАЯ КЛИНИЧЕСКАЯ СИТУАЦИЯ"},
    {13, 4, "(необходимо целенаправленое обследование в нейрохирургическом отделении)"},
};
const std::vector<ScreenWrite> kAbsent{{12, 27, "ОТСУТСТВУЕТ СДАВЛЕНИЕ МОЗГА"}};

Screen verdict_screen(const std::vector<ScreenWrite>& verdict) {
    return result_screen(kTitle, {10, 3, 74, 4}, verdict);
}

// Runs menu item 3 with these answers; the script ends at the next prompt.
void run_check(Harness& harness, const Answers& answers) {
    harness.terminal.type(open_consultation(3) + typed_lines(answers));
    harness.run_program();
}

CompressionPoints stored_points(const Answers& answers) {
    Harness harness;
    harness.terminal.type(typed_lines(answers));
    CompressionPoints points{};
    EXPECT_EQ(ask_compression_questions(harness.console, harness.protocol, points),
              Outcome::completed);
    return points;
}

TEST(CompressionCheck, TotalDecidesTheVerdict) {
    struct Case {
        const char* name;
        Answers answers;
        int total;
        const std::vector<ScreenWrite>& verdict;
    };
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
        EXPECT_EQ(compression_total(stored_points(c.answers)), c.total);

        Harness harness;
        run_check(harness, c.answers);
        const auto& screens = harness.terminal.screens_at_prompts();
        ASSERT_EQ(screens.size(), kVerdictPrompt + 1);
        expect_same_screen(screens.back(), verdict_screen(c.verdict));
        EXPECT_EQ(harness.tones.tones.back(), kBeep);
    }
}

TEST(CompressionCheck, VerdictLeadsBackToTheMenuDrawnAnew) {
    Harness harness;
    harness.terminal.type(open_consultation(3) + typed_lines(kAllOnes) + "\r");
    harness.run_program();
    const auto& screens = harness.terminal.screens_at_prompts();
    ASSERT_EQ(screens.size(), kVerdictPrompt + 2);
    EXPECT_TRUE(shows_main_menu(screens.back()));
}

TEST(CompressionCheck, OptionOneEverywhereStoresEachQuestionsFirstPoints) {
    const CompressionPoints expected{1, 2,  -7, 3, 1,  1,  1,  -6, 0,  -9, 1,
                                     3, -2, 1,  0, -7, -4, -2, -6, -3, -1};
    EXPECT_EQ(stored_points(kAllOnes), expected);
}

TEST(CompressionCheck, LinesLeftStandingScoreWithTheLaterQuestionsPoints) {
    struct Case {
        int question;
        const char* answer;
        CompressionPoint value;
        int points;
    };
    const Case cases[] = {
        {6, "2", speech_disorder_points, -10},    {12, "5", motor_reflex_points, -6},
        {12, "7", motor_reflex_points, 0},        {15, "1", seizure_points, 0},
        {17, "1", breathing_disorder_points, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "question " << c.question << " answer " << c.answer);
        EXPECT_EQ(stored_points(changed(kAllOnes, {{c.question, c.answer}}))[c.value], c.points);
    }
}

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
        Answers answers = first(static_cast<std::size_t>(c.question - 1), kAllOnes);
        answers.push_back(c.answer);
        Harness harness;
        run_check(harness, answers);
        const auto& screens = harness.terminal.screens_at_prompts();
        ASSERT_EQ(screens.size(), kFirstQuestionPrompt + answers.size() + 1);
        EXPECT_EQ(shows_main_menu(screens.back()), c.leaves);
        EXPECT_FALSE(c.leaves && beeped(harness));
    }
}

TEST(CompressionCheck, ARunAfterLeavingStartsAfresh) {
    Harness harness;
    Answers left_at_last = kHighest;
    left_at_last.back() = "4";
    harness.terminal.type(open_consultation(3) + typed_lines(left_at_last) + "3\r\r" +
                          typed_lines(kAllOnes));
    harness.run_program();
    const auto& screens = harness.terminal.screens_at_prompts();
    const std::size_t second_intro = kFirstQuestionPrompt + 21 + 1;
    ASSERT_EQ(screens.size(), second_intro + 1 + 21 + 1);
    EXPECT_NE(screens[second_intro].row_text(22).find("Для работы нажми ENTER? "),
              std::string::npos);
    expect_same_screen(screens.back(), verdict_screen(kPresent));
}

// Each question, drawn over all the ones before it, must show exactly what it shows on a fresh
// screen, apart from the option lines it borrows from an earlier question.
TEST(CompressionCheck, EveryQuestionShowsOnlyItsOwnLines) {
    struct Borrowed {
        int question;
        int from;
        std::vector<int> rows;
    };
    const Borrowed borrowed[] = {
        {6, 5, {9, 11}}, {12, 11, {10, 11, 12, 14, 15, 16}}, {15, 14, {9}}, {17, 16, {9, 11}}};
    const auto& questions = compression_questions();
    const auto alone = [&](int question) {
        const auto& q = questions[static_cast<std::size_t>(question - 1)];
        return drawn_alone(kTitle, q.writes, q.answer_blanks, q.prompt);
    };

    Harness harness;
    run_check(harness, kAllOnes);
    const auto& screens = harness.terminal.screens_at_prompts();
    ASSERT_EQ(screens.size(), kVerdictPrompt + 1);
    for (int question = 1; question <= 21; ++question) {
        SCOPED_TRACE(::testing::Message() << "question " << question);
        Screen expected = alone(question);
        for (const Borrowed& b : borrowed) {
            if (b.question != question) continue;
            for (const int row : b.rows) copy_row(alone(b.from), expected, row);
        }
        const Screen& shown =
            screens[kFirstQuestionPrompt + static_cast<std::size_t>(question - 1)];
        expect_same_screen(shown, expected);
    }
}

TEST(CompressionCheck, BorrowedOptionLinesReadAsTheLaterQuestionOffersThem) {
    struct Case {
        int question;
        int row;
        const char* text;
    };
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
        EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.text);
    }
}

TEST(CompressionCheck, QuestionNineAsksOneRowLowerAndQuestionTenClearsIt) {
    Harness harness;
    run_check(harness, first(10, kAllOnes));
    const auto& screens = harness.terminal.screens_at_prompts();
    ASSERT_EQ(screens.size(), kFirstQuestionPrompt + 11);
    const Screen& ninth = screens[kFirstQuestionPrompt + 8];
    const Screen& tenth = screens[kFirstQuestionPrompt + 9];
    const std::string prompt_row = " Выбери нужную цифру и введи ENTER? " + blanks(80 - 36);
    EXPECT_EQ(ninth.row_text(22), blanks(80));
    EXPECT_EQ(ninth.row_text(23), prompt_row);
    EXPECT_EQ(tenth.row_text(22), prompt_row);
    EXPECT_EQ(tenth.row_text(23), blanks(80));
}

TEST(CompressionCheck, TextsAreRussianInCodePage866) {
    for (const ScreenWrite& write : compression_intro().writes) {
        EXPECT_TRUE(is_screen_text(write.text)) << write.text;
    }
    EXPECT_TRUE(is_screen_text(compression_intro().prompt));
    for (const auto& question : compression_questions()) {
        for (const ScreenWrite& write : question.writes) {
            EXPECT_TRUE(is_screen_text(write.text)) << write.text;
        }
    }
}

// Positions and lengths of every write as the question lists give them, taken independently of
// the texts: a dropped or doubled blank shows here.
TEST(CompressionCheck, WritesHaveTheirListedPositionsAndLengths) {
    struct Placed {
        int row;
        int column;
        int length;
        bool operator==(const Placed&) const = default;
    };
    struct Layout {
        int question;
        std::vector<Placed> writes;
        int answer_blanks;
    };
    const Layout layouts[] = {
        {1, {{7, 30, 21}, {9, 1, 6}, {11, 1, 17}, {13, 1, 18}, {15, 1, 18}}, 0},
        {2, {{7, 26, 28}, {9, 1, 32}, {11, 1, 33}, {13, 1, 33}, {15, 1, 34}}, 8},
        {3, {{7, 26, 34}, {7, 31, 19}, {9, 1, 36}, {11, 1, 35}, {13, 1, 28}, {15, 1, 20}}, 8},
        {4, {{7, 31, 21}, {9, 1, 39}, {11, 1, 38}, {13, 1, 38}, {15, 1, 38}, {17, 1, 38}}, 10},
        {5, {{7, 31, 23}, {9, 1, 32}, {11, 1, 31}, {13, 1, 31}, {15, 1, 31}, {17, 1, 31}}, 7},
        {6, {{7, 31, 24}}, 7},
        {7, {{7, 29, 23}, {9, 1, 14}, {11, 1, 10}, {13, 1, 14}}, 6},
        {8, {{7, 25, 29}, {9, 1, 18}, {11, 1, 22}, {13, 1, 16}}, 4},
        {9,
         {{7, 25, 38},
          {7, 33, 14},
          {9, 1, 20},
          {11, 1, 47},
          {13, 1, 24},
          {14, 1, 23},
          {15, 1, 26},
          {17, 30, 19},
          {19, 1, 13},
          {20, 1, 23},
          {21, 1, 26},
          {22, 2, 58}},
         0},
        {10,
         {{7, 31, 18},
          {9, 1, 32},
          {11, 1, 56},
          {13, 1, 33},
          {14, 1, 33},
          {15, 1, 33},
          {17, 30, 27},
          {19, 1, 28},
          {20, 1, 28},
          {21, 1, 31},
          {23, 2, 58}},
         0},
        {11,
         {{7, 31, 20},
          {9, 1, 16},
          {10, 1, 22},
          {11, 1, 36},
          {12, 1, 35},
          {14, 1, 24},
          {15, 1, 36},
          {16, 1, 35}},
         5},
        {12, {{7, 23, 35}, {9, 1, 26}}, 7},
        {13,
         {{7, 23, 39},
          {7, 28, 23},
          {9, 1, 37},
          {10, 1, 45},
          {11, 1, 65},
          {12, 1, 62},
          {13, 1, 65},
          {14, 1, 62},
          {15, 1, 62},
          {16, 1, 62}},
         5},
        {14, {{7, 28, 36}, {7, 31, 18}, {9, 1, 59}, {11, 1, 57}, {13, 1, 52}, {15, 1, 22}}, 13},
        {15, {{7, 31, 18}, {11, 1, 53}, {13, 1, 53}, {15, 1, 33}}, 4},
        {16, {{7, 22, 37}, {9, 1, 55}, {11, 1, 54}, {13, 1, 43}, {15, 1, 43}}, 7},
        {17, {{7, 12, 57}}, 11},
        {18, {{7, 12, 59}, {7, 28, 28}, {9, 1, 15}, {11, 1, 17}, {13, 1, 8}}, 9},
        {19, {{7, 28, 29}, {9, 1, 30}, {11, 1, 31}, {13, 1, 26}, {15, 1, 30}}, 7},
        {20, {{7, 28, 35}, {7, 32, 16}, {9, 1, 40}, {11, 1, 39}, {13, 1, 23}, {15, 1, 30}}, 7},
        {21, {{7, 32, 20}, {9, 1, 26}, {11, 1, 26}, {13, 1, 20}}, 7},
    };
    const auto& questions = compression_questions();
    ASSERT_EQ(questions.size(), std::size(layouts));
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(::testing::Message() << "question " << layout.question);
        const auto& question = questions[static_cast<std::size_t>(layout.question - 1)];
        std::vector<Placed> actual;
        int row = 0;
        for (const ScreenWrite& write : question.writes) {
            row = write.row == kFollows ? row + 1 : write.row;
            actual.push_back({row, write.row == kFollows ? 1 : write.column,
                              static_cast<int>(decode_utf8(write.text).size())});
        }
        EXPECT_EQ(actual, layout.writes);
        EXPECT_EQ(question.answer_blanks, layout.answer_blanks);
    }
}

}  // namespace
}  // namespace veldoran::testing
