// Every option of every question stores exactly the points the questionnaires give it, checked
// option by option against the tables in expected_points.hpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "consultations/compression/compression.hpp"
#include "consultations/consciousness_scale/consciousness_scale.hpp"
#include "consultations/expected_points.hpp"
#include "consultations/profile/profile.hpp"
#include "consultations/stroke_type/stroke_type.hpp"
#include "support/fakes.hpp"
#include "support/screen_checks.hpp"

namespace veldoran::testing {
namespace {

using Answers = std::vector<std::string>;
// The points each question holds after a run on the typed answers, in question order.
using StoredPoints = std::function<std::vector<int>(const Answers&)>;

std::vector<int> first_column(const Consultation& consultation, const Answers& answers) {
    std::vector<int> points;
    for (const Points& stored : stored_by_question(consultation, answers))
        points.push_back(stored[0]);
    return points;
}

struct Questionnaire {
    const char* name;
    const expected::OptionPoints& points;
    StoredPoints stored;
    bool unlisted_scores_as_option_one;  // otherwise an unlisted answer leaves the consultation
};

const Questionnaire kQuestionnaires[] = {
    {"hospitalisation profile", expected::kProfilePoints,
     [](const Answers& answers) { return first_column(hospitalisation_profile(), answers); }, true},
    {"consciousness scale", expected::kConsciousnessPoints,
     [](const Answers& answers) { return first_column(consciousness_scale(), answers); }, true},
    {"brain compression", expected::kCompressionPoints,
     [](const Answers& answers) { return first_column(compression_check(), answers); }, false},
};

std::size_t most_options(const expected::OptionPoints& points) {
    return std::ranges::max(points, {}, &std::vector<int>::size).size();
}

// Run k answers option k wherever a question has it, and option 1 elsewhere.
TEST(OptionPoints, EachOptionStoresItsPoints) {
    for (const Questionnaire& questionnaire : kQuestionnaires) {
        SCOPED_TRACE(questionnaire.name);
        for (std::size_t option = 1; option <= most_options(questionnaire.points); ++option) {
            Answers answers;
            for (const std::vector<int>& options : questionnaire.points)
                answers.push_back(std::to_string(option <= options.size() ? option : 1));
            const std::vector<int> stored = questionnaire.stored(answers);
            ASSERT_EQ(stored.size(), questionnaire.points.size());
            for (std::size_t question = 0; question < stored.size(); ++question) {
                const std::vector<int>& options = questionnaire.points[question];
                if (option > options.size()) continue;
                EXPECT_EQ(stored[question], options[option - 1])
                    << "question " << question + 1 << ", option " << option;
            }
        }
    }
}

TEST(OptionPoints, UnlistedAnswersStoreOptionOnesPoints) {
    for (const Questionnaire& questionnaire : kQuestionnaires) {
        if (!questionnaire.unlisted_scores_as_option_one) continue;
        SCOPED_TRACE(questionnaire.name);
        for (const std::string unlisted : {"0", "", "-3", "99"}) {
            const std::vector<int> stored =
                questionnaire.stored(Answers(questionnaire.points.size(), unlisted));
            for (std::size_t question = 0; question < stored.size(); ++question) {
                EXPECT_EQ(stored[question], questionnaire.points[question].front())
                    << "question " << question + 1 << ", answer '" << unlisted << "'";
            }
        }
    }
}

// Every item asked: the gates answered so that none skips, and "yes" only on `yes_item`.
Answers yes_on_one_item(std::size_t yes_item) {
    Answers answers;
    for (std::size_t item = 0; item < expected::kStrokeItems.size(); ++item) {
        const expected::StrokeItem& asked = expected::kStrokeItems[item];
        if (expected::is_gate(asked)) {
            answers.push_back(asked.gate_skips_on == 1 ? "2" : "1");
        } else {
            answers.push_back(item == yes_item ? "1" : "2");
        }
    }
    return answers;
}

// Each scoring item alone answered "yes": its points reach its own column and nothing else.
TEST(OptionPoints, EachStrokeItemFeedsItsOwnColumn) {
    for (std::size_t item = 0; item < expected::kStrokeItems.size(); ++item) {
        const expected::StrokeItem& asked = expected::kStrokeItems[item];
        if (expected::is_gate(asked)) continue;
        SCOPED_TRACE("item " + std::to_string(item + 1));
        const std::vector<int> totals =
            column_totals(stored_by_question(stroke_type(), yes_on_one_item(item)), 2);
        EXPECT_EQ(totals, (std::vector<int>{asked.haemorrhagic, asked.ischaemic}));
    }
}

}  // namespace
}  // namespace veldoran::testing
