// What the console is told each screen shows: the parts in reading order with their kinds, a
// verdict before what stands around it and each standing line whole, the prompt with what is
// typed at it; reached on the keys of the expected screens.

#include "engine/outline.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fakes.hpp"
#include "support/screen_file.hpp"

namespace veldoran::testing {
namespace {

using Kind = OutlinePart::Kind;

// Drives the whole program to a chosen screen and compares the outline the console holds there
// with the parts a reader should be told. keys_of takes the key script from the head of an
// expected screen's file, outline_after types it and stops where the program waits for more, and
// seen reduces the parts to what the tests compare. Further keys can be appended to a script to
// look at a half-typed answer. The last test skips the program and hands its own lines and frame
// to verdict_outline.
std::string keys_of(const std::string& screen) {
    std::ifstream in(std::filesystem::path(VELDORAN_SCREEN_FILES) / (screen + ".screen"));
    std::ostringstream text;
    text << in.rdbuf();
    return parse_screen_file_head(text.str()).keys;
}

// The outline as the program stands after `keys`, waiting for the next one.
ScreenOutline outline_after(const std::string& keys) {
    Harness harness;
    // Only the outline at the final prompt is wanted here, so the screens on the way are not kept.
    harness.terminal.record_screens = false;
    harness.terminal.type(keys);
    // An empty result means the keys ran out at a prompt. A value would mean the program had
    // ended, and the outline would not be that of a waiting screen.
    EXPECT_FALSE(harness.run_program()) << "the program ended";
    return harness.console.outline();
}

// The compared share of an OutlinePart: its row is left out, and option stays 0 for parts that are
// not numbered choices.
struct Seen {
    Kind kind;
    std::string text;
    int option = 0;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const ScreenOutline& outline) {
    std::vector<Seen> parts;
    for (const OutlinePart& part : outline.parts)
        parts.push_back({part.kind, part.text, part.option});
    return parts;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seen;
// failures then show kind, text and option instead of raw bytes.
void PrintTo(const Seen& part, std::ostream* out) {
    *out << static_cast<int>(part.kind) << " \"" << part.text << "\" " << part.option;
}

TEST(Outline, AVerdictComesFirstAndTheQuestionAroundItStandsWholeAsText) {
    const ScreenOutline outline = outline_after(keys_of("consciousness_verdict_coma"));
    // The answer lines of the last question are still on the screen but can no longer be chosen,
    // so they are expected as text with option 0, and after the verdict although some stand above
    // it.
    const std::vector<Seen> want{
        {Kind::title, "ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ"},
        {Kind::verdict, "ЭТО КОМА"},
        {Kind::text, "Словесные ответы"},
        {Kind::text, "1- Сохранность ориентировки;быстрые правильные ответы"},
        {Kind::text, "2- Спутанная речь"},
        {Kind::text, "3- Отдельные непонятные слова;неадекватная речевая продукция"},
        {Kind::text, "4- Нечленораздельные звуки"},
        {Kind::text, "5- Отсутствие речи"},
    };
    EXPECT_EQ(seen(outline), want);
    EXPECT_EQ(outline.prompt, "Выход в меню - ENTER?");
    EXPECT_EQ(outline.typed, "");
}

TEST(Outline, AVerdictOnAFreshHeaderHasNothingAroundIt) {
    const ScreenOutline outline = outline_after(keys_of("profile_verdict_neurosurgery"));
    // Both header lines count as titles and come before the verdict; no question text is left to
    // follow it.
    const std::vector<Seen> want{
        {Kind::title, "НЕОТЛОЖНАЯ НЕВРОЛОГИЯ"},
        {Kind::title, "(опред. профиля госпитализации)"},
        {Kind::verdict, "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В НЕЙРОХИРУРГИЧЕСКИЙ СТАЦИОНАР"},
    };
    EXPECT_EQ(seen(outline), want);
}

TEST(Outline, AQuestionInTheOrderItIsReadWhateverOrderItsTableWrites) {
    // Its table writes the line of option 1 last, on row 9.
    const ScreenOutline outline = outline_after(keys_of("compression_q14"));
    // Title, heading and three options. The count is asserted first because the lines below index
    // into parts.
    ASSERT_EQ(outline.parts.size(), 5u);
    EXPECT_EQ(outline.parts[1].kind, Kind::heading);
    for (int option = 1; option <= 3; ++option) {
        // Options start at index 2, so option 1 is parts[2]. Their rows are 9, 11 and 13, which
        // shows the order follows the screen and not the table.
        const OutlinePart& part = outline.parts[static_cast<std::size_t>(option) + 1];
        EXPECT_EQ(part.kind, Kind::option);
        EXPECT_EQ(part.option, option);
        EXPECT_EQ(part.row, 7 + 2 * option);
    }
    EXPECT_EQ(outline.prompt, "Выбери нужную цифру и введи ENTER?");
}

TEST(Outline, GroupHeadingsAreMarkedAsTheTableMarksThem) {
    const ScreenOutline outline = outline_after(keys_of("compression_q9"));
    std::vector<std::string> groups;
    // Only the group headings are collected, so their order and number are checked without fixing
    // the rest of the screen.
    for (const OutlinePart& part : outline.parts)
        if (part.kind == Kind::group_heading) groups.push_back(part.text);
    EXPECT_EQ(groups, (std::vector<std::string>{"Умереные нарушения", "Выраженые нарушения"}));
}

TEST(Outline, TheStartScreensListIsTextAndTheMenusItemsAreOptions) {
    // With no keys typed the program is still waiting at its first screen.
    const ScreenOutline start = outline_after("");
    EXPECT_EQ(start.parts.front().kind, Kind::title);
    EXPECT_EQ(start.parts.front().text, "VELDORAN");
    for (const OutlinePart& part : start.parts) EXPECT_NE(part.kind, Kind::option) << part.text;

    const ScreenOutline menu = outline_after(keys_of("menu_first"));
    std::vector<int> options;
    for (const OutlinePart& part : menu.parts)
        if (part.kind == Kind::option) options.push_back(part.option);
    EXPECT_EQ(options, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(menu.parts.front().kind, Kind::title);
}

TEST(Outline, TheTypedAnswerFollowsTheLineEditor) {
    const std::string question = keys_of("consciousness_q1");
    // No case ends in ENTER, so the line is still being edited: backspace drops the last character
    // and escape clears the line. The last literal is split because "\x1b4" would be read as one
    // hexadecimal escape.
    const std::vector<std::pair<std::string, std::string>> cases{{"3", "3"},
                                                                 {"12", "12"},
                                                                 {"12\b", "1"},
                                                                 {"12\x1b", ""},
                                                                 {"\x1b"
                                                                  "4",
                                                                  "4"}};
    for (const auto& [keys, typed] : cases) {
        // The question's keys come first, so the appended ones are typed at its prompt.
        const ScreenOutline outline = outline_after(question + keys);
        EXPECT_EQ(outline.typed, typed) << to_json_string(keys);
        EXPECT_EQ(outline.prompt, "Выбери нужную цифру и введи ENTER?");
    }
}

TEST(Outline, AnIntroductionIsFreeTextUnderItsHeader) {
    const ScreenOutline outline = outline_after(keys_of("stroke_intro"));
    // Asks for at least two parts under the title, so that the loop below cannot pass without
    // checking anything.
    ASSERT_GT(outline.parts.size(), 2u);
    EXPECT_EQ(outline.parts[0].kind, Kind::title);
    for (std::size_t i = 1; i < outline.parts.size(); ++i)
        EXPECT_EQ(outline.parts[i].kind, Kind::text) << outline.parts[i].text;
    EXPECT_EQ(outline.prompt, "Для продолжения работы нажми ENTER?");
}

TEST(Outline, ALineTheFrameHidesWhollyIsNotAroundTheVerdict) {
    const std::vector<ScreenWrite> lines{{12, 34, "ВЫВОД"}};
    // The frame spans columns 29 to 51. "скрыта" fills 31 to 36 on row 12 and is dropped; the
    // second line runs from 20 to 45, shows up to column 28 and is kept whole; the third is far
    // below the frame.
    const std::vector<ScreenWrite> around{
        {12, 31, "скрыта"}, {13, 20, "видна слева, скрыта справа"}, {20, 1, "видна"}};
    const std::vector<OutlinePart> parts =
        verdict_outline({"ЗАГОЛОВОК", 30}, lines, {10, 29, 21, 3}, around);
    std::vector<std::string> texts;
    for (const OutlinePart& part : parts) texts.push_back(part.text);
    // The verdict follows the title, and the lines that remain visible come after it from top to
    // bottom.
    EXPECT_EQ(texts, (std::vector<std::string>{"ЗАГОЛОВОК", "ВЫВОД", "видна слева, скрыта справа",
                                               "видна"}));
}

}  // namespace
}  // namespace veldoran::testing
