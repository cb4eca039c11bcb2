/*
 * Plays scripted answers through the stroke consultation and judges a run by the screens recorded
 * at its prompts: which items were asked, in what order, and whether a verdict or the menu
 * followed. The path helpers build an answer list from a set of skipped items, and that set has to
 * agree with the answers given at the gates 11, 16, 19 and 22. A skipped item gets no prompt, so
 * one surplus answer would shift the later ones onto the wrong items. run_stroke types the list,
 * then asked_items and expect_verdict read the screens.
 */
#include "consultations/stroke_type/stroke_type.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "consultations/session.hpp"
#include "screens/colours.hpp"
#include "support/fakes.hpp"
#include "support/screen_checks.hpp"

namespace veldoran::testing {
namespace {

using Answers = std::vector<std::string>;

// Prompts before item 1: the start screen, the menu and the introduction.
constexpr std::size_t kFirstItemPrompt = 3;
constexpr int kItemCount = 34;

const std::set<int> kIschaemicItems{1, 4, 9, 17, 23, 24, 28, 29, 31, 32, 33};

// One answer per asked item, in order: every item but `skipped` is asked.
Answers along_path(const std::function<std::string(int item)>& answer,
                   const std::set<int>& skipped) {
    // Holds no placeholder for a skipped item, so positions and item numbers drift apart after a
    // gap: with 17 skipped, index 16 belongs to item 18.
    Answers answers;
    for (int item = 1; item <= kItemCount; ++item) {
        if (!skipped.contains(item)) answers.push_back(answer(item));
    }
    return answers;
}

// The set must suit the answer: "1" skips 12 and 20, "2" skips 17 and 23, and an empty answer
// skips nothing.
Answers everywhere(const std::string& answer, const std::set<int>& skipped) {
    return along_path([&](int) { return answer; }, skipped);
}

// "1" on these items, "2" on all others; answering the gates 16 and 22 with 2 skips 17 and 23.
Answers yes_on(const std::set<int>& items, const std::set<int>& skipped = {17, 23}) {
    return along_path([&](int item) { return items.contains(item) ? "1" : "2"; }, skipped);
}

std::vector<int> items_except(const std::set<int>& skipped) {
    std::vector<int> items;
    for (int item = 1; item <= kItemCount; ++item) {
        if (!skipped.contains(item)) items.push_back(item);
    }
    return items;
}

// Items count from 1 and the table from 0. `at` throws for an item outside the table, which fails
// the test.
const QuestionScreen& item_of(int item) {
    return stroke_type().questions.at(static_cast<std::size_t>(item - 1));
}

// The item whose own text rows 8 to 10 hold, or 0.
int item_shown(const Screen& screen) {
    // Returns the first item whose three rows all match, so a screen is recognised by its text and
    // not by the position a test expects. own_lines starts its result at row 8, hence the
    // subtraction.
    for (int item = 1; item <= kItemCount; ++item) {
        const std::vector<std::string> own = own_lines(item_of(item), 8, 10);
        bool same = true;
        for (int row = 8; row <= 10; ++row) {
            same = same && own[static_cast<std::size_t>(row - 8)] == screen.row_text(row);
        }
        if (same) return item;
    }
    return 0;
}

// For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string trimmed(const std::string& row) {
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

// The opening keys also pass the introduction, so the first answer lands on item 1. The run ends
// where the keys do: at the verdict for a complete path, at the first item for an empty list.
void run_stroke(Harness& harness, const Answers& answers) {
    harness.terminal.type(open_consultation(4) + typed_lines(answers));
    harness.run_program();
}

// The items asked, as the screens at the prompts after the introduction show them.
std::vector<int> asked_items(const Harness& harness) {
    std::vector<int> items;
    const auto& screens = harness.terminal.screens_at_prompts();
    for (std::size_t at = kFirstItemPrompt; at < screens.size(); ++at) {
        const int item = item_shown(screens[at]);
        // The first screen that is no item, normally the verdict, ends the list. An unrecognised
        // screen in mid-run therefore shows up as a list that is too short.
        if (item == 0) break;
        items.push_back(item);
    }
    return items;
}

constexpr std::string_view kHaemorrhagic = "ЭТО ГЕМОРРАГИЧЕСКИЙ ИНСУЛЬТ";
constexpr std::string_view kIschaemic = "ЭТО ИШЕМИЧЕСКИЙ ИНСУЛЬТ";

// The verdict in its box, and nothing of the last item, its legend or its answer around it.
void expect_verdict(const Screen& screen, std::string_view verdict) {
    EXPECT_NE(screen.row_text(12).find(verdict), std::string::npos) << screen.dump();
    // Rows 8 to 10 held the item and 12, 14 and 16 the legend. Only columns 1 to 23 are compared
    // because the verdict stands further right on row 12.
    for (const int row : {8, 9, 10, 12, 14, 16}) {
        EXPECT_EQ(cells(screen, row, 1, 23), std::string(23, ' ')) << "row " << row;
    }
    EXPECT_EQ(cells(screen, 22), row_of({{30, "Выход в меню - ENTER? "}}));
}

// The haemorrhagic and the ischaemic column's totals after the items answered.
std::vector<int> column_sums(const Answers& answers) {
    // Works from the answers without a harness, so a wrong score can be told from a wrong verdict
    // on the screen. The haemorrhagic total comes first.
    return column_totals(stored_by_question(stroke_type(), answers), 2);
}

// ENTER counts as yes and skips nothing; "1" everywhere skips 12 and 20 and so ends 6 haemorrhagic
// points lower, 94 against 100. Items 1 and 6 tie at 3, while 27 and 28 give 3 against 4, the
// smallest lead that makes the verdict ischaemic. The case with every ischaemic item also says yes
// to the gates 16 and 22, since otherwise 17 and 23 would not be asked.
TEST(StrokeType, LargerColumnDecidesAndEqualColumnsAreHaemorrhagic) {
    struct Case {
        const char* name;
        Answers answers;
        int haemorrhagic;
        int ischaemic;
        std::string_view verdict;
    };
    Answers long_last_answer = everywhere("2", {17, 23});
    // Still reads as 2, so item 34 must not add its 20 points despite the twelve characters.
    long_last_answer.back() = "000000000002";
    const Case cases[] = {
        {"ENTER everywhere", everywhere("", {}), 100, 63, kHaemorrhagic},
        {"1 everywhere", everywhere("1", {12, 20}), 94, 63, kHaemorrhagic},
        {"2 everywhere", everywhere("2", {17, 23}), 0, 0, kHaemorrhagic},
        {"equal columns", yes_on({1, 6}), 3, 3, kHaemorrhagic},
        {"a lead of one point", yes_on({27, 28}), 3, 4, kIschaemic},
        {"blood in the liquor only", yes_on({34}), 20, 0, kHaemorrhagic},
        {"every ischaemic item", yes_on({1, 4, 9, 16, 17, 22, 23, 24, 28, 29, 31, 32, 33}, {}), 0,
         63, kIschaemic},
        {"a last answer of 12 characters", long_last_answer, 0, 0, kHaemorrhagic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(column_sums(c.answers), (std::vector<int>{c.haemorrhagic, c.ischaemic}));

        Harness harness;
        run_stroke(harness, c.answers);
        const auto& screens = harness.terminal.screens_at_prompts();
        // Three opening prompts, one per answer and the verdict: 38 for 34 answers, 36 when two
        // items are skipped.
        ASSERT_EQ(screens.size(), kFirstItemPrompt + c.answers.size() + 1);
        expect_verdict(screens.back(), c.verdict);
        EXPECT_EQ(harness.tones.tones.back(), kBeep);
    }
}

TEST(StrokeType, VerdictLeadsBackToTheMenuDrawnAnew) {
    Harness harness;
    harness.terminal.type(open_consultation(4) + typed_lines(everywhere("1", {12, 20})) + "\r");
    harness.run_program();
    const auto& screens = harness.terminal.screens_at_prompts();
    // 32 items are asked when 12 and 20 are skipped; the 2 stands for the verdict and the menu
    // that the extra Enter brings up.
    ASSERT_EQ(screens.size(), kFirstItemPrompt + 32 + 2);
    EXPECT_TRUE(shows_main_menu(screens.back()));
}

TEST(StrokeType, WholeRunsAskTheirItemsInOrder) {
    struct Case {
        const char* answer;
        std::set<int> skipped;
    };
    // "9" is neither 1 nor 2, so no gate skips anything and all 34 items are asked, as with ENTER.
    const Case cases[] = {{"", {}}, {"1", {12, 20}}, {"2", {17, 23}}, {"9", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "answer '" << c.answer << "' everywhere");
        Harness harness;
        run_stroke(harness, everywhere(c.answer, c.skipped));
        EXPECT_EQ(asked_items(harness), items_except(c.skipped));
    }
}

TEST(StrokeType, GateAnswersDecideWhetherTheNextItemIsAsked) {
    struct Case {
        int gate;
        const char* answer;
        int next;
    };
    // Gates 11 and 19 skip the next item on 1, gates 16 and 22 on 2. Other answers ask it, even an
    // empty one at 11, which would score as yes. Fractions round first, halves to even: 0.5
    // becomes 0 and 1.5 becomes 2, so neither skips item 12, while 2.5 at gate 16 becomes 2 and
    // leads to 18.
    const Case cases[] = {
        {11, "1", 13},   {11, "2", 12},   {11, "", 12},    {11, "7", 12}, {11, "0.5", 12},
        {11, "1.5", 12}, {16, "1", 17},   {16, "2", 18},   {16, "", 17},  {16, "-4", 17},
        {16, "2.5", 18}, {19, "1", 21},   {19, "2", 20},   {19, "4", 20}, {22, "1", 23},
        {22, "2", 24},   {22, "3.5", 23}, {22, "1.5", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gate " << c.gate << " answer '" << c.answer << "'");
        std::set<int> skipped{17, 23};  // 2 on the other gates 16 and 22
        // Frees the tested gate from the default, then skips its next item only if the case
        // expects that. Gate 16 with "1" leaves {23}; gate 11 with "1" gives {12, 17, 23}.
        skipped.erase(c.gate + 1);
        if (c.next == c.gate + 2) skipped.insert(c.gate + 1);
        const Answers answers =
            along_path([&](int item) { return item == c.gate ? c.answer : "2"; }, skipped);
        Harness harness;
        run_stroke(harness, answers);
        const std::vector<int> asked = asked_items(harness);
        EXPECT_EQ(asked, items_except(skipped));
        const auto gate = std::ranges::find(asked, c.gate);
        ASSERT_NE(gate, asked.end());
        EXPECT_EQ(*std::next(gate), c.next);
    }
}

TEST(StrokeType, AnyNumberButOneTwoAndThreeCountsAsYes) {
    struct Case {
        const char* answer;
        bool yes;
    };
    // 1.5 and 2.5 both round to 2 and mean no; 0.5 becomes 0 and 3.5 becomes 4, which mean yes.
    // Answers that round to 3 are absent because they leave the consultation. Item 33 is no gate,
    // so the path stays the same: yes gives 0 against 5, no gives a tie and the haemorrhagic
    // verdict.
    const Case cases[] = {{"1", true},   {"2", false},  {"1.5", false}, {"2.5", false},
                          {"0.5", true}, {"3.5", true}, {"", true},     {"abc", true},
                          {"-1", true},  {"4", true},   {"1,5", true},  {" 2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "answer '" << c.answer << "'");
        // Item 33 alone gives the ischaemic column 5 points.
        const Answers answers =
            along_path([&](int item) { return item == 33 ? c.answer : "2"; }, {17, 23});
        Harness harness;
        run_stroke(harness, answers);
        const auto& screens = harness.terminal.screens_at_prompts();
        ASSERT_EQ(screens.size(), kFirstItemPrompt + answers.size() + 1);
        expect_verdict(screens.back(), c.yes ? kIschaemic : kHaemorrhagic);
    }
}

TEST(StrokeType, ThreeLeavesForTheMenuWithoutVerdictOrBeep) {
    struct Case {
        int item;
        const char* answer;
    };
    // 2.6 and 3.4 both round to 3. The items cover the first, the last, two gates and an item that
    // a gate can skip.
    const Case cases[] = {{1, "3"}, {11, "3"}, {16, "2.6"}, {20, "3.4"}, {34, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "item " << c.item << " answer '" << c.answer << "'");
        Answers answers;
        // Empty answers skip nothing at the gates, so exactly c.item - 1 of them lead up to the
        // item under test.
        for (int item = 1; item < c.item; ++item) answers.push_back("");
        answers.push_back(c.answer);
        Harness harness;
        run_stroke(harness, answers);
        const auto& screens = harness.terminal.screens_at_prompts();
        ASSERT_EQ(screens.size(), kFirstItemPrompt + answers.size() + 1);
        EXPECT_TRUE(shows_main_menu(screens.back()));
        EXPECT_FALSE(beeped(harness));
    }
}

// The first run answers item 12 "yes" and leaves at the last item; the second skips item 12,
// so a cell carried over would tie the columns and turn the verdict haemorrhagic.
TEST(StrokeType, ARunAfterLeavingStartsWithEmptyCells) {
    Answers first_run = yes_on({12});
    // The last entry belongs to item 34, so the run is left with item 12 already scored.
    first_run.back() = "3";
    const Answers second_run = yes_on({1, 11}, {12, 17, 23});
    Harness harness;
    // The first run ends at the menu, not at the start screen, so "4" and Enter choose the
    // consultation again and the second Enter passes its introduction.
    harness.terminal.type(open_consultation(4) + typed_lines(first_run) + "4\r\r" +
                          typed_lines(second_run));
    harness.run_program();
    const auto& screens = harness.terminal.screens_at_prompts();
    // Three opening prompts, 32 answers and the menu put the second introduction at index 36.
    const std::size_t second_intro = kFirstItemPrompt + first_run.size() + 1;
    ASSERT_EQ(screens.size(), second_intro + 1 + second_run.size() + 1);
    EXPECT_NE(screens[second_intro].row_text(22).find("Для продолжения работы нажми ENTER? "),
              std::string::npos);
    expect_verdict(screens.back(), kIschaemic);
}

// On every path, each item shows its own text over the legend and nothing of the item before.
TEST(StrokeType, EveryItemShowsOnlyItsOwnTextAndTheLegend) {
    const std::set<int> paths[] = {{}, {12, 20}, {17, 23}};
    for (const std::set<int>& skipped : paths) {
        Harness harness;
        // Picks the answer that produces this path: "1" if 12 is skipped, an empty one if nothing
        // is, otherwise "2".
        run_stroke(harness, everywhere(skipped.contains(12) ? "1"
                                       : skipped.empty()    ? ""
                                                            : "2",
                                       skipped));
        const std::vector<int> items = items_except(skipped);
        const auto& screens = harness.terminal.screens_at_prompts();
        ASSERT_EQ(screens.size(), kFirstItemPrompt + items.size() + 1);
        for (std::size_t k = 0; k < items.size(); ++k) {
            SCOPED_TRACE(::testing::Message()
                         << "item " << items[k] << " of a path of " << items.size());
            const Screen& shown = screens[kFirstItemPrompt + k];
            // The legend is among the item's own writes, so rows 3 to 21 can be compared as a
            // whole.
            expect_only_own_lines(shown, item_of(items[k]), 3, 21);
            EXPECT_EQ(cells(shown, 22), row_of({{2, "Выбери нужную цифру и введи ENTER? "}}));
        }
    }
}

// The texts are spelled out here, whereas own_lines takes its expectation from the consultation's
// own table and would follow a mistake in it.
TEST(StrokeType, FirstItemShowsItsTextOverTheLegend) {
    Harness harness;
    run_stroke(harness, {});
    const auto& screens = harness.terminal.screens_at_prompts();
    ASSERT_EQ(screens.size(), kFirstItemPrompt + 1);
    const Screen& first = screens.back();
    EXPECT_EQ(trimmed(first.row_text(9)),
              std::string(19, ' ') + "Сознание сохранено;расстроено менее суток");
    EXPECT_EQ(trimmed(first.row_text(12)), "1- Есть");
    EXPECT_EQ(trimmed(first.row_text(14)), "2- Нет");
    EXPECT_EQ(trimmed(first.row_text(16)), "3- Выход в меню");
}

TEST(StrokeType, TextsAreRussianInCodePage866) {
    const Consultation& stroke = stroke_type();
    // Reads the texts from the table instead of the screens, so items are covered whatever path a
    // run would take.
    for (const ScreenWrite& write : stroke.intro->writes) {
        EXPECT_TRUE(is_screen_text(write.text)) << write.text;
    }
    EXPECT_TRUE(is_screen_text(stroke.intro->prompt));
    for (const auto& item : stroke.questions) {
        for (const ScreenWrite& write : item.writes) {
            EXPECT_TRUE(is_screen_text(write.text)) << write.text;
        }
    }
}

}  // namespace
}  // namespace veldoran::testing
