// The engine runs any definition: a small one with two point columns and a skip, as a fifth
// consultation would be, and the erasing it derives from the screens' own texts.

#include "engine/consultation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/ask.hpp"
#include "support/fakes.hpp"

namespace veldoran::testing {
namespace {

// Runs a three-question consultation through the engine and checks separately which cells a list
// of writes covers. EngineRun feeds a key script to run_consultation and keeps the step it
// returns, with the screens seen at each prompt in the harness and the recorded blocks in the
// sink. A script that ends early leaves the step empty, which lets a test look at the questions
// without reaching the verdict. The cell test needs none of this and calls cells_of directly.
const std::array<ScreenWrite, 1> kHigh{{{12, 10, "МНОГО"}}};
const std::array<ScreenWrite, 1> kLow{{{12, 10, "МАЛО"}}};

// The comparison is strict, so equal totals take the second verdict: 5 against 5 gives МАЛО.
Verdict by_first_column(std::span<const int> totals) {
    return totals[0] > totals[1] ? Verdict{kHigh, "больше первая"}
                                 : Verdict{kLow, "не больше первой"};
}

// Question 1: 1 stores (3, 0) and goes on, 2 stores (0, 1) and skips question 2.
Consultation small_definition() {
    // Each Points pair holds one value per name in columns, in the same order. Question 2 writes
    // nothing on row 11 and question 3 nothing on row 9, which gives the erasing test leftovers to
    // look for.
    return {
        .header = {"ПРОБА", 30},
        .columns = {"первая", "вторая"},
        .intro = std::nullopt,
        .questions =
            {
                Ask({{7, 20, "Первый вопрос с длинным заголовком"},
                     {9, 1, "1- Да, и ещё много слов"},
                     {11, 1, "2- Нет"}})
                    .scoring(Points{3, 0})
                    .scoring(Points{0, 1}, Flow::skip_next)
                    .otherwise(Flow::main_menu),
                Ask({{7, 30, "Второй"}, {9, 1, "1- Да"}})
                    .scoring(Points{2, 0})
                    .otherwise(Flow::main_menu),
                Ask({{7, 30, "Третий"}, {11, 5, "1- Готово"}})
                    .scoring(Points{0, 5})
                    .otherwise(Flow::main_menu),
            },
        .result = {ResultScreen::Ground::header_only, {10, 5, 20, 3}, 40},
        .verdict = by_first_column,
    };
}

const Consultation& small_consultation() {
    return built_once<small_definition>();
}

struct EngineRun {
    explicit EngineRun(std::string_view keys) {
        // The recorder has to be replaced before the run, so that the block goes to this object's
        // sink and takes its time from the fixed clock.
        harness.protocol = ProtocolRecorder(clock, sink);
        harness.terminal.type(keys);
        // Running out of keys is an ordinary end here: step stays empty and the screens recorded
        // so far can still be read.
        try {
            step = run_consultation(harness.console, harness.protocol, small_consultation());
        } catch (const ScriptExhausted&) {
        }
    }
    const std::vector<Screen>& prompts() const { return harness.terminal.screens_at_prompts(); }

    // clock and sink stand before harness, and so outlive it, because the recorder placed in
    // harness is built from them.
    FixedClock clock;
    CollectingSink sink;
    Harness harness;
    std::optional<Step> step;
};

std::string row(const Screen& screen, int r) {
    std::string text = screen.row_text(r);
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is an empty
    // string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ConsultationEngine, TotalsEachColumnRecordsTheBlockAndDrawsTheVerdict) {
    // Three answers, then ENTER at the verdict's prompt. The columns get 3 + 2 + 0 and 0 + 0 + 5,
    // a tie.
    const EngineRun run("1\r1\r1\r\r");
    ASSERT_EQ(run.step, Step::main_menu);
    ASSERT_EQ(run.prompts().size(), 4u);  // three questions, the verdict
    const Screen& verdict = run.prompts().back();
    // The frame starts at column 5 and is 20 wide inside, so its right edge is column 26; the text
    // keeps its own column, 10.
    EXPECT_EQ(row(verdict, 12), "    ║    МАЛО            ║");
    for (const int r : {7, 9, 11}) {
        // The search goes byte by byte. Frame characters begin with E2 and Cyrillic letters with
        // D0 or D1, so a leftover letter is found.
        EXPECT_EQ(row(verdict, r).find_first_not_of(" ║╔╗═"), std::string::npos) << "row " << r;
    }
    EXPECT_EQ(row(verdict, 22), std::string(29, ' ') + "Выход в меню - ENTER?");
    ASSERT_EQ(run.sink.blocks.size(), 1u);
    const std::string& block = run.sink.blocks.front();
    EXPECT_NE(block.find("Консультация: ПРОБА\n"), std::string::npos) << block;
    EXPECT_NE(block.find("1. Первый вопрос с длинным заголовком: введено «1», выбор 1 «Да, и ещё "
                         "много слов», баллы: первая 3, вторая 0\n"),
              std::string::npos)
        << block;
    EXPECT_NE(block.find("Итог: суммы: первая 5, вторая 5; не больше первой\n"), std::string::npos)
        << block;
    EXPECT_NE(block.find("Заключение: МАЛО\n"), std::string::npos) << block;
}

// Each screen shows only its own texts, whichever screen came before it: what that one wrote
// and this one does not is gone, on the skip as on the way through.
TEST(ConsultationEngine, EachScreenErasesWhatTheOneBeforeWroteAndItDoesNot) {
    struct Case {
        const char* name;
        const char* keys;
        std::vector<std::vector<std::string>> rows_7_9_11;  // per question screen
    };
    // Both scripts stop while question 3 waits for its answer, hence three screens on the way
    // through and two on the skip.
    const Case cases[] = {
        {"through",
         "1\r1\r",
         {{"                   Первый вопрос с длинным заголовком", "1- Да, и ещё много слов",
           "2- Нет"},
          {"                             Второй", "1- Да", ""},
          {"                             Третий", "", "    1- Готово"}}},
        {"skipping question 2",
         "2\r",
         {{"                   Первый вопрос с длинным заголовком", "1- Да, и ещё много слов",
           "2- Нет"},
          {"                             Третий", "", "    1- Готово"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineRun run(c.keys);
        ASSERT_EQ(run.prompts().size(), c.rows_7_9_11.size());
        for (std::size_t k = 0; k < c.rows_7_9_11.size(); ++k) {
            SCOPED_TRACE("screen " + std::to_string(k + 1));
            const Screen& shown = run.prompts()[k];
            // The first heading fills columns 20 to 53 and "Второй" only 30 to 35, so both ends of
            // the old text must be erased.
            EXPECT_EQ(row(shown, 7), c.rows_7_9_11[k][0]);
            EXPECT_EQ(row(shown, 9), c.rows_7_9_11[k][1]);
            // Question 3 writes from column 5, so the start of "2- Нет" in columns 1 to 4 must be
            // gone too.
            EXPECT_EQ(row(shown, 11), c.rows_7_9_11[k][2]);
            EXPECT_EQ(row(shown, 22), " Выбери нужную цифру и введи ENTER?");
        }
    }
}

TEST(ScreenCells, WritesCoverTheirCellsAsTheyArePlaced) {
    struct Case {
        const char* name;
        std::vector<ScreenWrite> writes;
        std::vector<std::pair<int, int>> first_and_last;  // per row 1..4: covered columns
    };
    // A kFollows write starts at column 1 of the next line whatever column it names, so the 9 has
    // no effect. After 80 characters the position is already on row 2, so the following text lands
    // on row 3 and row 2 stays uncovered.
    const Case cases[] = {
        {"at a place", {{2, 5, "abc"}}, {{0, 0}, {5, 7}, {0, 0}, {0, 0}}},
        {"following, from column 1",
         {{1, 5, "ab"}, {kFollows, 9, "xyz"}},
         {{5, 6}, {1, 3}, {0, 0}, {0, 0}}},
        // A text that fills its row to the end has ended that line already.
        {"a full row first",
         {{1, 1, std::string(80, 'x')}, {kFollows, 1, "y"}},
         {{1, 80}, {0, 0}, {1, 1}, {0, 0}}},
        {"cut at the right edge", {{4, 79, "abc"}}, {{0, 0}, {0, 0}, {0, 0}, {79, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cells cells = cells_of(c.writes);
        Cells expected;
        for (int r = 1; r <= 4; ++r) {
            const auto [first, last] = c.first_and_last[static_cast<std::size_t>(r - 1)];
            // A first column of 0 means nothing is covered on that row. The last argument is a
            // length: columns 5 to 7 give 3.
            if (first > 0) expected |= cells_of(r, first, last - first + 1);
        }
        EXPECT_EQ(cells, expected);
        EXPECT_EQ(cells.count(), expected.count());
    }
}

}  // namespace
}  // namespace veldoran::testing
