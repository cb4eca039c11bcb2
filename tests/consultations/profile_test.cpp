// Menu item 1 run through the program on a scripted keyboard.

#include "consultations/profile/profile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "consultations/session.hpp"

namespace veldoran::testing {
namespace {

constexpr char kMenuItem = '1';
const std::string kPrompt = "Выбери нужную цифру и введи ENTER? ";
constexpr std::string_view kNeurosurgical =
    "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В НЕЙРОХИРУРГИЧЕСКИЙ СТАЦИОНАР";
constexpr std::string_view kIntensiveCare =
    "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В СТАЦИОНАР С ИНТЕНСИВНОЙ ТЕРАПИЕЙ";
constexpr std::string_view kIntensiveCareProfile = "(не нейрохирургического профиля)";

enum class Verdict { neurosurgical, intensive_care };

// The ENTER at the introduction, then the answers.
Session profile_session(std::vector<std::string> answers) {
    answers.insert(answers.begin(), "");
    return Session(kMenuItem, answers);
}

// Exactly one verdict inside the frame, then the menu.
void expect_verdict(const Session& session, Verdict verdict) {
    const Screen& screen = session.verdict_screen();
    const std::string inside_blank(62, ' ');
    const bool neurosurgical = verdict == Verdict::neurosurgical;
    EXPECT_EQ(cells(screen, 11, 9, 70), inside_blank);
    EXPECT_EQ(cells(screen, 12, 9, 70), neurosurgical ? stretch_of(9, 70, 12, kNeurosurgical)
                                                      : stretch_of(9, 70, 10, kIntensiveCare));
    EXPECT_EQ(cells(screen, 13, 9, 70),
              neurosurgical ? inside_blank : stretch_of(9, 70, 25, kIntensiveCareProfile));
    EXPECT_EQ(cells(screen, 14, 9, 70), inside_blank);
    EXPECT_EQ(cells(screen, 22, 30, 51), "Выход в меню - ENTER? ");
    EXPECT_TRUE(shows_main_menu(session.last_screen())) << session.last_screen().dump();
}

struct VerdictCase {
    const char* name;
    std::vector<std::string> answers;  // after the introduction
    Verdict verdict;
};

TEST(HospitalisationProfile, VerdictForAnswers) {
    using enum Verdict;
    const std::vector<VerdictCase> cases = {
        {"62: 30+0+30+2+0+0+0+0", {"1", "1", "1", "1", "4", "1", "10", "1"}, neurosurgical},
        {"61: 30+0+30+0+0+0+1+0", {"1", "1", "1", "10", "4", "1", "1", "1"}, intensive_care},
        {"option 1 everywhere: 72", {"1", "1", "1", "1", "1", "1", "1", "1"}, neurosurgical},
        {"Enter alone everywhere: 72", {"", "", "", "", "", "", "", ""}, neurosurgical},
        {"lowest: 0", {"6", "1", "7", "10", "4", "1", "10", "1"}, intensive_care},
        {"highest: 135", {"1", "6", "1", "9", "1", "5", "9", "5"}, neurosurgical},
        // Hidden answers redraw the question and set nothing; the answer after them counts.
        {"hidden answers on 2 to 8, then 61",
         {"1", "7", "1", "8", "1", "11", "10", "5", "4", "6", "1", "11", "1", "6", "1"},
         intensive_care},
        {"hidden answers on 2 to 8, then 62",
         {"1", "7", "1", "8", "1", "11", "1", "5", "4", "6", "1", "11", "10", "6", "1"},
         neurosurgical},
        {"7 on question 1 shows the introduction again, then 61",
         {"7", "", "1", "1", "1", "10", "4", "1", "1", "1"},
         intensive_care},
        {"7 on question 1 twice, then 62",
         {"7", "", "7", "", "1", "1", "1", "1", "4", "1", "10", "1"},
         neurosurgical},
        // Unlisted choices score as option 1: where option 1 is the most, the total of 62
        // would fall short otherwise; where it is the least, the 61 would reach 62.
        {"unlisted choices, 62", {"8", "-1", "abc", "12", "4", "0", "10", "7"}, neurosurgical},
        {"unlisted choices, 61", {"0", "8", "9", "10", "4", "7", "12", ""}, intensive_care},
        // A fractional answer rounds to the nearest choice, halves to even. Each pair of
        // totals, 62 and 61 with the intended points, pins the points question 1 gave.
        {"2.5 is option 2 (24): 62", {"2.5", "1", "1", "4", "4", "1", "10", "1"}, neurosurgical},
        {"2.5 is option 2 (24): 61", {"2.5", "1", "1", "10", "4", "1", "7", "1"}, intensive_care},
        {"3.5 is option 4 (12): 62", {"3.5", "6", "1", "10", "4", "1", "5", "1"}, neurosurgical},
        {"3.5 is option 4 (12): 61", {"3.5", "6", "1", "10", "4", "1", "4", "1"}, intensive_care},
        {"6.5 is option 6 (0): 62", {"6.5", "6", "1", "8", "4", "1", "1", "1"}, neurosurgical},
        {"6.5 is option 6 (0): 61", {"6.5", "6", "1", "8", "4", "1", "10", "1"}, intensive_care},
        {"7.5 is 8, unlisted (30): 62", {"7.5", "1", "1", "1", "4", "1", "10", "1"}, neurosurgical},
        {"7.5 is 8, unlisted (30): 61",
         {"7.5", "1", "1", "10", "4", "1", "1", "1"},
         intensive_care},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_verdict(profile_session(c.answers), c.verdict);
    }
}

// Every question, also when shown again, leaves only its own lines below the header: nothing
// an earlier question or the introduction wrote stays in rows 4 to 21.
TEST(HospitalisationProfile, EachQuestionShowsOnlyItsOwnLines) {
    const Session session = profile_session(
        {"7", "", "1", "7", "1", "8", "1", "11", "1", "5", "1", "6", "1", "11", "1", "6", "1"});
    const std::span<const Screen> screens = session.consultation_screens();
    // introduction, question 1, introduction, then every question twice; the verdict
    const std::vector<int> question_at = {0, 1, 0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};
    ASSERT_EQ(screens.size(), question_at.size() + 1);
    for (std::size_t k = 0; k < question_at.size(); ++k) {
        if (question_at[k] == 0) continue;
        SCOPED_TRACE("question " + std::to_string(question_at[k]) + " at screen " +
                     std::to_string(k));
        const auto& question =
            hospitalisation_profile().questions[static_cast<std::size_t>(question_at[k] - 1)];
        EXPECT_EQ(cells(screens[k], 2, 30, 50), "НЕОТЛОЖНАЯ НЕВРОЛОГИЯ");
        EXPECT_EQ(cells(screens[k], 3), row_of({{25, "(опред. профиля госпитализации)"}}));
        expect_only_own_lines(screens[k], question, 4, 21);
    }
}

// The introduction shown again after 7 on question 1 is cleared and complete.
TEST(HospitalisationProfile, HiddenAnswerOnQuestionOneShowsTheIntroductionAgain) {
    const Session session = profile_session({"7", "", "1", "1", "1", "1", "1", "1", "1", "1"});
    const std::span<const Screen> screens = session.consultation_screens();
    ASSERT_EQ(screens.size(), 12u);
    EXPECT_EQ(screens[2], screens[0]);
    EXPECT_EQ(screens[3], screens[1]);
    EXPECT_EQ(cells(screens[0], 22), row_of({{2, "Для продолжения нажми ENTER? "}}));
    EXPECT_EQ(cells(screens[0], 6, 5, 47), "Для работы в программе необходимо уточнить:");
}

// No prompt shows anything typed before it: not the 3 on question 4, nor the end of a long
// answer, nor a hidden answer.
TEST(HospitalisationProfile, NoPromptShowsAnAnswerTypedBefore) {
    const Session session = profile_session(
        {"1", "7          12345678901", "1         99", "3", "11", "4", "1", "1", "1", "1"});
    const std::span<const Screen> screens = session.consultation_screens();
    const char* const questions[] = {
        "question 1",       "question 2", "question 2 again", "question 3", "question 4",
        "question 4 again", "question 5", "question 6",       "question 7", "question 8"};
    ASSERT_EQ(screens.size(), std::size(questions) + 2);  // and the introduction and the verdict
    for (std::size_t k = 0; k < std::size(questions); ++k) {
        SCOPED_TRACE(questions[k]);
        EXPECT_EQ(cells(screens[k + 1], 22), row_of({{2, kPrompt}}));
    }
}

TEST(HospitalisationProfile, EveryRunStartsFromZero) {
    const std::vector<std::string> highest{"", "1", "6", "1", "9", "1", "5", "9", "5"};
    const std::vector<std::string> just_below{"", "1", "1", "1", "10", "4", "1", "1", "1"};
    const Session session(consultation_keys(kMenuItem, highest) +
                          consultation_keys(kMenuItem, just_below).substr(2));
    const std::vector<Screen>& prompts = session.prompts();
    ASSERT_EQ(prompts.size(), 24u);  // start, then twice menu, intro, eight questions, verdict
    EXPECT_EQ(cells(prompts[11], 12, 12, 67), kNeurosurgical);
    EXPECT_EQ(cells(prompts[22], 12, 10, 69), kIntensiveCare);
    EXPECT_EQ(cells(prompts[22], 13, 25, 56), kIntensiveCareProfile);
    EXPECT_TRUE(shows_main_menu(prompts[23]));
}

TEST(HospitalisationProfile, TextsAreCodePage866WithLatinOnlyInEnter) {
    for (const auto& answers :
         std::vector<std::vector<std::string>>{{"7", "", "1", "1", "1", "1", "1", "1", "1", "1"},
                                               {"1", "1", "1", "10", "4", "1", "1", "1"}}) {
        const Session session = profile_session(answers);
        for (const Screen& screen : session.consultation_screens()) {
            expect_screen_texts_only(screen);
        }
    }
}

}  // namespace
}  // namespace veldoran::testing
