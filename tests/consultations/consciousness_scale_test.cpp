// Menu item 2 run through the program on a scripted keyboard.

#include "consultations/consciousness_scale/consciousness_scale.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "consultations/expected_points.hpp"
#include "consultations/session.hpp"

namespace veldoran::testing {
namespace {

constexpr char kMenuItem = '2';

struct VerdictCase {
    const char* name;
    std::vector<std::string> answers;
    int total;
};

// The frame's middle row, columns 30 to 50, with the verdict of the band `total` falls in.
std::string verdict_cells(int total) {
    const expected::ScaleBand& band = expected::consciousness_band(total);
    return stretch_of(30, 50, band.column, band.verdict);
}

// That verdict, framed, with the way back to the menu.
void expect_verdict(const Session& session, int total) {
    const Screen& screen = session.verdict_screen();
    EXPECT_EQ(cells(screen, 12, 30, 50), verdict_cells(total));
    EXPECT_EQ(cells(screen, 11, 30, 50), std::string(21, ' '));
    EXPECT_EQ(cells(screen, 13, 30, 50), std::string(21, ' '));
    EXPECT_EQ(cells(screen, 22, 30, 51), "Выход в меню - ENTER? ");
    EXPECT_TRUE(shows_main_menu(session.last_screen())) << session.last_screen().dump();
}

TEST(ConsciousnessScale, VerdictForAnswers) {
    const std::vector<VerdictCase> cases = {
        {"Enter alone: 4 + 6 + 5", {"", "", ""}, 15},
        {"last options: 1 + 1 + 1", {"4", "6", "5"}, 3},
        {"3 + 5 + 5", {"2", "2", "1"}, 13},
        {"4 + 3 + 4", {"1", "4", "2"}, 11},
        {"2 + 3 + 2", {"3", "4", "4"}, 7},
        {"1 + 4 + 1", {"4", "3", "5"}, 6},
        {"4 + 5 + 3", {"1", "2", "3"}, 12},
        {"4 + 6 + 3 = 13", {"1", "1", "3"}, 13},
        {"1 + 1 + 2 = 4", {"4", "6", "4"}, 4},
        {"3 + 2 + 3 = 8", {"2", "5", "3"}, 8},
        {"2 + 3 + 4 = 9", {"3", "4", "2"}, 9},
        {"5 starts again; then 1 + 1 + 1", {"5", "4", "6", "5"}, 3},
        {"5 twice, then Enter alone", {"5", "5", "", "", ""}, 15},
        {"7 and 6 redraw and score nothing", {"4", "7", "7", "6", "6", "6", "5"}, 3},
        // 1.5 and 2.5 both round to 2 (3 points): 14 with the best other answers, 13 with a
        // verbal 4; 2 or 4 points would fall outside the band in one of the two.
        {"1.5 is choice 2: 3 + 6 + 5", {"1.5", "1", "1"}, 14},
        {"1.5 is choice 2: 3 + 6 + 4", {"1.5", "1", "2"}, 13},
        {"2.5 is choice 2: 3 + 6 + 5", {"2.5", "1", "1"}, 14},
        {"2.5 is choice 2: 3 + 6 + 4", {"2.5", "1", "2"}, 13},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Session session(kMenuItem, c.answers);
        expect_verdict(session, c.total);
    }
}

// Only the best answer to all three reaches 15, so each of these answers scored as option 1.
TEST(ConsciousnessScale, UnlistedChoicesCountAsOptionOne) {
    for (std::size_t question = 0; question < 3; ++question) {
        for (const std::string unlisted : {"0", "8", "-1", "abc", "x1", "99"}) {
            SCOPED_TRACE("question " + std::to_string(question + 1) + ": " + unlisted);
            std::vector<std::string> answers(3, "1");
            answers[question] = unlisted;
            const Session session(kMenuItem, answers);
            expect_verdict(session, 15);
        }
    }
}

// The verdict is drawn over question 3: its texts stay around the frame, and row 22 is blanked
// up to column 49 (the answer typed there reaches column 55).
TEST(ConsciousnessScale, ResultScreenKeepsQuestionThreeAroundTheFrame) {
    const Session session(kMenuItem, std::vector<std::string>{"2", "2", "3           9999999"});
    const Screen& screen = session.verdict_screen();
    const std::vector<std::string> expected = {
        row_of({{32, "Словесные ответы"}}),
        blank_row(),
        row_of({{1, "1- Сохранность ориентировки;быстрые правильные ответы"}}),
        row_of({{29, "╔═════════════════════╗"}}),
        row_of({{1, "2- Спутанная речь"}, {29, "║                     ║"}}),
        row_of({{29, "║     ЭТО СОПОР       ║"}}),
        row_of({{1, "3- Отдельные непонятные слов"},
                {29, "║                     ║"},
                {52, "продукция"}}),
        row_of({{29, "╚═════════════════════╝"}}),
        row_of({{1, "4- Нечленораздельные звуки"}}),
        blank_row(),
        row_of({{1, "5- Отсутствие речи"}}),
    };
    for (int row = 7; row <= 17; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(cells(screen, row), expected[static_cast<std::size_t>(row - 7)]);
    }
    EXPECT_EQ(cells(screen, 22), row_of({{30, "Выход в меню - ENTER? 9999"}}));
    EXPECT_EQ(cells(screen, 2, 21, 58), "ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ");
}

// Neither the 22 typed at question 2 nor the 6 that showed it again stands behind the prompt of
// question 3, where a bare Enter would seem to answer it.
TEST(ConsciousnessScale, NoPromptShowsAnAnswerTypedBefore) {
    const Session session(kMenuItem, std::vector<std::string>{"1", "7", "22", "6", "3"});
    const std::span<const Screen> screens = session.consultation_screens();
    ASSERT_EQ(screens.size(), 6u);  // question 1, 2, 2 again, 3, 3 again, verdict
    const std::string prompt = "Выбери нужную цифру и введи ENTER? ";
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE("screen " + std::to_string(k));
        EXPECT_EQ(cells(screens[k], 22), row_of({{2, prompt}}));
    }
    EXPECT_EQ(screens[1], screens[2]);
    EXPECT_EQ(screens[3], screens[4]);
    EXPECT_EQ(cells(screens[3], 7, 28, 57), "    Словесные ответы          ");
    expect_verdict(session, 13);  // 4 + 6 (22 counts as option 1) + 3
}

// The road the mend is for: 2 and 4 once left "? 4" on question 3, where Enter gives a sopor.
TEST(ConsciousnessScale, EnterAloneOnQuestionThreeIsSeenAsWhatItIs) {
    const Session session(kMenuItem, std::vector<std::string>{"2", "4", ""});
    const std::span<const Screen> screens = session.consultation_screens();
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(cells(screens[2], 22, 36, 40), "     ");
    expect_verdict(session, 11);  // 3 + 3 + 5
}

// Each question covers all of the previous one, whichever way it was reached.
TEST(ConsciousnessScale, EachQuestionShowsOnlyItsOwnLines) {
    const Session session(kMenuItem, std::vector<std::string>{"5", "1", "7", "1", "6", "1"});
    const std::span<const Screen> screens = session.consultation_screens();
    const std::vector<std::size_t> question_at = {0, 0, 1, 1, 2, 2};
    ASSERT_EQ(screens.size(), question_at.size() + 1);
    for (std::size_t k = 0; k < question_at.size(); ++k) {
        SCOPED_TRACE("screen " + std::to_string(k) + ", question " +
                     std::to_string(question_at[k] + 1));
        expect_only_own_lines(screens[k], consciousness_scale().questions[question_at[k]], 4, 21);
    }
}

// The 5 typed on question 1 would stay on row 22 if question 1 were only redrawn.
TEST(ConsciousnessScale, HiddenAnswerOnQuestionOneClearsAndStartsAgain) {
    const Session session(kMenuItem, std::vector<std::string>{"5", "3", "1", "1"});
    const std::span<const Screen> screens = session.consultation_screens();
    ASSERT_EQ(screens.size(), 5u);  // question 1, 1 again, 2, 3, verdict
    EXPECT_EQ(screens[0], screens[1]);
    expect_verdict(session, 13);  // 2 + 6 + 5
}

TEST(ConsciousnessScale, EveryRunStartsFromZero) {
    const std::vector<std::string> best{"1", "1", "1"};
    const std::vector<std::string> worst{"4", "6", "5"};
    const Session session(consultation_keys(kMenuItem, best) +
                          consultation_keys(kMenuItem, worst).substr(2));
    const std::vector<Screen>& prompts = session.prompts();
    ASSERT_EQ(prompts.size(), 12u);  // start, then twice menu, three questions, verdict; menu
    EXPECT_EQ(cells(prompts[5], 12, 30, 50), verdict_cells(15));
    EXPECT_EQ(cells(prompts[10], 12, 30, 50), verdict_cells(3));
    EXPECT_TRUE(shows_main_menu(prompts[11]));
}

TEST(ConsciousnessScale, TextsAreCodePage866WithLatinOnlyInEnter) {
    for (const auto& answers : std::vector<std::vector<std::string>>{
             {"1", "1", "1"}, {"2", "2", "1"}, {"1", "4", "2"}, {"3", "4", "4"}, {"4", "6", "5"}}) {
        const Session session(kMenuItem, answers);
        for (const Screen& screen : session.consultation_screens())
            expect_screen_texts_only(screen);
    }
}

}  // namespace
}  // namespace veldoran::testing
