// The verdict on each side of every threshold, typed from the menu: the totals 61 and 62, -14,
// -13, 13 and 14, every total of the consciousness scale, and equal or nearly equal columns.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "consultations/expected_points.hpp"
#include "consultations/session.hpp"

namespace veldoran::testing {
namespace {

using Answers = std::vector<std::string>;

// Types answers that land on either side of a threshold into a whole menu session, then compares
// the verdict on the screen with the expected lines. Four builders, one per menu item, turn
// answers or a list of stroke items into a Case holding a total written by hand and the same total
// added up from the independent tables. The test first requires these two to agree, so a wrong
// answer list fails as bad arithmetic rather than as a wrong verdict. Only then does it open a
// Session and read each line back at its row and column.
struct VerdictLine {
    int row;
    int column;
    std::string_view text;
};
using Verdict = std::vector<VerdictLine>;

// One entry per screen line. The test reads exactly the cells the text should fill, so spelling
// and first column must both match what is drawn.
const Verdict kNeurosurgical{{12, 12, "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В НЕЙРОХИРУРГИЧЕСКИЙ СТАЦИОНАР"}};
const Verdict kIntensiveCare{
    {12, 10, "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В СТАЦИОНАР С ИНТЕНСИВНОЙ ТЕРАПИЕЙ"},
    {13, 25, "(не нейрохирургического профиля)"}};
const Verdict kCompression{{12, 30, "ЕСТЬ СДАВЛЕНИЕ МОЗГА"},
                           {13, 15, "(необходима экстренная нейрохирургическая помощь)"}};
const Verdict kUnclear{
    {12, 26, "НЕЯСНАЯ КЛИНИЧЕСКАЯ СИТУАЦИЯ"},
    {13, 4, "(необходимо целенаправленое обследование в нейрохирургическом отделении)"}};
const Verdict kNoCompression{{12, 27, "ОТСУТСТВУЕТ СДАВЛЕНИЕ МОЗГА"}};
const Verdict kHaemorrhagic{{12, 26, "ЭТО ГЕМОРРАГИЧЕСКИЙ ИНСУЛЬТ"}};
const Verdict kIschaemic{{12, 28, "ЭТО ИШЕМИЧЕСКИЙ ИНСУЛЬТ"}};

// The total the independent tables give for shown options typed at every question.
int total_of(const expected::OptionPoints& points, const Answers& answers) {
    int total = 0;
    // Answers are option numbers from 1, so "10" reads index 9. Both at() calls throw when an
    // answer is absent or names no option.
    for (std::size_t question = 0; question < points.size(); ++question)
        total += points[question].at(static_cast<std::size_t>(std::stoi(answers.at(question)) - 1));
    return total;
}

// "1" on the listed stroke items and "2" on all others; every item is asked unless a gate
// answered 2 (16, 22) or 1 (11, 19) skips the next one.
Answers stroke_yes_on(std::initializer_list<int> items) {
    Answers answers;
    for (int item = 1; item <= 34; ++item) {
        const bool yes = std::find(items.begin(), items.end(), item) != items.end();
        answers.push_back(yes ? "1" : "2");
        const int skips_on =
            expected::kStrokeItems[static_cast<std::size_t>(item - 1)].gate_skips_on;
        // The extra increment steps over the item the gate skips, so no line is typed for it. If
        // gate 16 skips on 2 and is answered "2", the loop goes on at 18. A value of 0, for no
        // gate, matches neither answer.
        if (skips_on == (yes ? 1 : 2)) ++item;
    }
    return answers;
}

// Haemorrhagic minus ischaemic column for answers given along stroke_yes_on's path.
int stroke_lead(std::initializer_list<int> yes_items) {
    // Adds each listed item whether or not it is asked, so a list may name only items that
    // stroke_yes_on reaches: 17 needs gate 16 answered yes as well.
    int lead = 0;
    for (const int item : yes_items) {
        const expected::StrokeItem& scored =
            expected::kStrokeItems[static_cast<std::size_t>(item - 1)];
        lead += scored.haemorrhagic - scored.ischaemic;
    }
    return lead;
}

// Works on its own copy, so the shared base rows stay unchanged for the next case. Questions count
// from 1.
Answers changed(Answers answers, std::initializer_list<std::pair<int, const char*>> changes) {
    for (const auto& [question, answer] : changes)
        answers.at(static_cast<std::size_t>(question - 1)) = answer;
    return answers;
}

const Answers kCompressionOnes(21, "1");
const Answers kCompressionHighest{"2", "1", "2", "1", "1", "1", "1", "2", "3", "2", "7",
                                  "1", "4", "1", "1", "2", "2", "3", "4", "3", "3"};

// One run and its expected outcome. The introduction's line is left out of answers, because
// total_of pairs answers with questions by position.
struct Case {
    const char* name;
    char menu_item;
    bool has_intro;
    Answers answers;
    int total;         // for strokes: the haemorrhagic column's lead
    int tables_total;  // the same as the independent tables add it up
    Verdict verdict;
};

Case profile(const char* name, Answers answers, int total, const Verdict& verdict) {
    // answers is copied, not moved: the braces are evaluated left to right and total_of still has
    // to read it.
    return {name, '1', true, answers, total, total_of(expected::kProfilePoints, answers), verdict};
}
Case scale(Answers answers, int total) {
    // The expected line comes from the band for the total, so these cases share one name and the
    // trace tells them apart by number.
    const expected::ScaleBand& band = expected::consciousness_band(total);
    return {"consciousness total",
            '2',
            false,
            answers,
            total,
            total_of(expected::kConsciousnessPoints, answers),
            {{12, band.column, band.verdict}}};
}
Case compression(const char* name, Answers answers, int total, const Verdict& verdict) {
    return {name,   '3', true, answers, total, total_of(expected::kCompressionPoints, answers),
            verdict};
}
Case stroke(const char* name, std::initializer_list<int> yes_items, int lead,
            const Verdict& verdict) {
    return {name, '4', true, stroke_yes_on(yes_items), lead, stroke_lead(yes_items), verdict};
}

TEST(VerdictBounds, EachSideOfEveryThreshold) {
    // The compression rows vary a base row: -13 is the -14 row with question 21 answered 3 instead
    // of 1. Equal stroke columns expect the haemorrhagic verdict, and a lead of -1 is enough for
    // the ischaemic one.
    const std::vector<Case> cases = {
        profile("profile 61", {"1", "1", "1", "10", "4", "1", "1", "1"}, 61, kIntensiveCare),
        profile("profile 62", {"1", "1", "1", "1", "4", "1", "10", "1"}, 62, kNeurosurgical),
        scale({"4", "6", "5"}, 3),
        scale({"4", "6", "4"}, 4),
        scale({"4", "6", "3"}, 5),
        scale({"4", "6", "2"}, 6),
        scale({"4", "6", "1"}, 7),
        scale({"4", "5", "1"}, 8),
        scale({"4", "4", "1"}, 9),
        scale({"4", "3", "1"}, 10),
        scale({"4", "2", "1"}, 11),
        scale({"4", "1", "1"}, 12),
        scale({"3", "1", "1"}, 13),
        scale({"2", "1", "1"}, 14),
        scale({"1", "1", "1"}, 15),
        compression("compression -14", changed(kCompressionOnes, {{3, "2"}, {8, "2"}, {10, "2"}}),
                    -14, kCompression),
        compression("compression -13",
                    changed(kCompressionOnes, {{3, "2"}, {8, "2"}, {10, "2"}, {21, "3"}}), -13,
                    kUnclear),
        compression("compression 13", changed(kCompressionHighest, {{1, "1"}, {3, "1"}}), 13,
                    kUnclear),
        compression("compression 14", changed(kCompressionHighest, {{1, "3"}, {2, "4"}}), 14,
                    kNoCompression),
        stroke("stroke 0 against 0", {}, 0, kHaemorrhagic),
        stroke("stroke 3 against 3", {1, 6}, 0, kHaemorrhagic),
        stroke("stroke 3 against 4", {27, 28}, -1, kIschaemic),
        stroke("stroke 4 against 3", {1, 30}, 1, kHaemorrhagic),
        stroke("stroke 63 against 63",
               {1, 4, 9, 16, 17, 22, 23, 24, 28, 29, 31, 32, 33, 34, 13, 14, 15, 18, 3, 2}, 0,
               kHaemorrhagic),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.total));
        ASSERT_EQ(c.tables_total, c.total) << "the case does not add up";
        Answers typed = c.answers;
        // The introduction takes one line of its own; without this empty one it would use up the
        // first answer and shift the rest.
        if (c.has_intro) typed.insert(typed.begin(), "");
        const Session session(c.menu_item, typed);
        const Screen& screen = session.verdict_screen();
        for (const VerdictLine& line : c.verdict) {
            // Columns count characters, while a Cyrillic letter takes two bytes in UTF-8, hence
            // the decoding. The 23 characters of the ischaemic verdict from column 28 end at 50.
            const int last = line.column + static_cast<int>(decode_utf8(line.text).size()) - 1;
            EXPECT_EQ(cells(screen, line.row, line.column, last), line.text);
        }
    }
}

}  // namespace
}  // namespace veldoran::testing
