// Thousands of seeded random runs of each consultation, answered with every kind of line
// (options, hidden answers, numbers out of range, fractions, radix literals, junk, edited
// lines): the verdict shown must be the one an independent reading of the questionnaires
// gives for the answers typed, and a run that leaves early must show no verdict at all.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "consultations/expected_points.hpp"
#include "support/fakes.hpp"
#include "support/menu_keys.hpp"

namespace veldoran::testing {
namespace {

// Typed lines and the choice number each one stands for.
struct TypedChoice {
    std::string_view keys;
    int choice;
};

constexpr std::array<TypedChoice, 20> kOddLines{{
    {"", 0},
    {"x", 0},
    {"-1", -1},
    {"0.4", 0},
    {" 2", 2},
    {"3abc", 3},
    {"2.5", 2},
    {"3.5", 4},
    {"&H5", 5},
    {"&B11", 3},
    {"1,9", 1},
    {"7e0", 7},
    {"6.6", 7},
    {"9\b2", 2},
    {"55\x1b"
     "1",
     1},
    {"12", 12},
    {"40000", 0},
    {"1.5", 2},
    {"&O7", 7},
    {"0.5", 0},
}};

// One planned run of a consultation: the lines typed after choosing it from the menu, and the
// verdict they must lead to (none when the run returns to the menu without one).
struct Plan {
    std::string keys;
    std::optional<std::string_view> verdict;
};

// Plans one run. Each run leans one way: towards the options with the most points, towards
// those with the fewest, or none, so that the random runs reach every verdict.
class Planner {
  public:
    explicit Planner(unsigned seed) : random_(seed), lean_(static_cast<int>(seed % 3)) {}

    // An option of a question whose options give `points`, or `odd_percent` of the time any
    // of the odd lines.
    int choose(std::span<const int> points, int odd_percent) {
        if (chance(odd_percent)) {
            const auto index = static_cast<std::size_t>(pick(0, kOddLines.size() - 1));
            keys_ += std::string(kOddLines[index].keys) + "\r";
            return kOddLines[index].choice;
        }
        return type_number(leaning_option(points));
    }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    int type_number(int number) {
        keys_ += typed(number);
        return number;
    }
    // A line that is read and not used.
    void any_line() {
        keys_ += std::string(kOddLines[static_cast<std::size_t>(pick(0, 4))].keys) + "\r";
    }

    Plan finish(std::optional<std::string_view> verdict) { return {std::move(keys_), verdict}; }

  private:
    int leaning_option(std::span<const int> points) {
        const int count = static_cast<int>(points.size());
        if (lean_ == 0 || chance(25)) return pick(1, count);
        std::vector<int> best;
        for (int option = 1; option <= count; ++option) {
            const int value = points[static_cast<std::size_t>(option - 1)];
            const int best_value =
                best.empty() ? value : points[static_cast<std::size_t>(best[0] - 1)];
            const bool better = lean_ == 1 ? value > best_value : value < best_value;
            if (better) best.clear();
            if (better || value == best_value) best.push_back(option);
        }
        return best[static_cast<std::size_t>(pick(0, static_cast<int>(best.size()) - 1))];
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    int pick(int low, std::size_t high) { return pick(low, static_cast<int>(high)); }

    std::mt19937 random_;
    int lean_;  // 0 none, 1 most points, 2 fewest points
    std::string keys_;
};

// Consciousness-depression scale.
Plan plan_scale(Planner& planner) {
    const expected::OptionPoints& kPoints = expected::kConsciousnessPoints;
    std::array<int, 3> points{};
    for (std::size_t question = 0; question < kPoints.size();) {
        const int options = static_cast<int>(kPoints[question].size());
        const int choice = planner.chance(5) ? planner.type_number(options + 1)
                                             : planner.choose(kPoints[question], 15);
        if (choice == options + 1) {
            if (question == 0) points = {};  // starts again; questions 2 and 3 repeat themselves
            continue;
        }
        const bool shown = choice >= 1 && choice <= options;
        points[question] = kPoints[question][static_cast<std::size_t>(shown ? choice - 1 : 0)];
        ++question;
    }
    return planner.finish(expected::consciousness_band(points[0] + points[1] + points[2]).verdict);
}

// Hospitalisation profile.
Plan plan_profile(Planner& planner) {
    const expected::OptionPoints& kPoints = expected::kProfilePoints;
    std::vector<int> points(kPoints.size());
    planner.any_line();  // the introduction
    for (std::size_t question = 0; question < kPoints.size();) {
        const int options = static_cast<int>(kPoints[question].size());
        const int choice = planner.chance(5) ? planner.type_number(options + 1)
                                             : planner.choose(kPoints[question], 15);
        if (choice == options + 1) {
            if (question == 0) planner.any_line();  // the introduction again
            continue;
        }
        const bool shown = choice >= 1 && choice <= options;
        points[question] = kPoints[question][static_cast<std::size_t>(shown ? choice - 1 : 0)];
        ++question;
    }
    int total = 0;
    for (const int value : points) total += value;
    return planner.finish(total >= expected::kNeurosurgeryFrom
                              ? "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В НЕЙРОХИРУРГИЧЕСКИЙ СТАЦИОНАР"
                              : "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В СТАЦИОНАР С ИНТЕНСИВНОЙ ТЕРАПИЕЙ");
}

// Brain compression: any answer that is not an option leaves for the menu.
Plan plan_compression(Planner& planner) {
    planner.any_line();  // the introduction
    int total = 0;
    for (const std::vector<int>& options : expected::kCompressionPoints) {
        // Leaving is rare enough that most runs reach the verdict.
        const int count = static_cast<int>(options.size());
        const int choice = planner.choose(options, 3);
        if (choice < 1 || choice > count) return planner.finish(std::nullopt);
        total += options[static_cast<std::size_t>(choice - 1)];
    }
    if (total < expected::kCompressionBelow) return planner.finish("ЕСТЬ СДАВЛЕНИЕ МОЗГА");
    if (total > expected::kNoCompressionAbove) return planner.finish("ОТСУТСТВУЕТ СДАВЛЕНИЕ МОЗГА");
    return planner.finish("НЕЯСНАЯ КЛИНИЧЕСКАЯ СИТУАЦИЯ");
}

// Stroke type: yes/no items into two columns; four gates decide whether the next item is
// asked.
Plan plan_stroke(Planner& planner) {
    const auto& kItems = expected::kStrokeItems;
    planner.any_line();  // the introduction
    int haemorrhagic = 0;
    int ischaemic = 0;
    for (std::size_t item = 0; item < kItems.size(); ++item) {
        const expected::StrokeItem& asked = kItems[item];
        // Mostly yes or no; 3 (back to the menu) now and then.
        const std::array<int, 2> yes_no{asked.haemorrhagic - asked.ischaemic, 0};
        const int choice = planner.chance(1) ? planner.type_number(3) : planner.choose(yes_no, 10);
        if (choice == 3) return planner.finish(std::nullopt);
        if (asked.gate_skips_on != 0) {
            if (choice == asked.gate_skips_on) ++item;
            continue;
        }
        if (choice != 2) {
            haemorrhagic += asked.haemorrhagic;
            ischaemic += asked.ischaemic;
        }
    }
    return planner.finish(haemorrhagic >= ischaemic ? "ЭТО ГЕМОРРАГИЧЕСКИЙ ИНСУЛЬТ"
                                                    : "ЭТО ИШЕМИЧЕСКИЙ ИНСУЛЬТ");
}

struct Consultation {
    char menu_item;
    Plan (*plan)(Planner&);
    std::array<std::string_view, 5> verdicts;  // every verdict it can give
};

const std::array<Consultation, 4> kConsultations{{
    {'1',
     plan_profile,
     {"НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В НЕЙРОХИРУРГИЧЕСКИЙ СТАЦИОНАР",
      "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В СТАЦИОНАР С ИНТЕНСИВНОЙ ТЕРАПИЕЙ"}},
    {'2',
     plan_scale,
     {expected::kConsciousnessBands[0].verdict, expected::kConsciousnessBands[1].verdict,
      expected::kConsciousnessBands[2].verdict, expected::kConsciousnessBands[3].verdict,
      expected::kConsciousnessBands[4].verdict}},
    {'3',
     plan_compression,
     {"ЕСТЬ СДАВЛЕНИЕ МОЗГА", "ОТСУТСТВУЕТ СДАВЛЕНИЕ МОЗГА", "НЕЯСНАЯ КЛИНИЧЕСКАЯ СИТУАЦИЯ"}},
    {'4', plan_stroke, {"ЭТО ГЕМОРРАГИЧЕСКИЙ ИНСУЛЬТ", "ЭТО ИШЕМИЧЕСКИЙ ИНСУЛЬТ"}},
}};

// The verdicts that stand on any screen at which a line was asked for.
std::vector<std::string_view> verdicts_shown(const Consultation& consultation,
                                             const std::vector<Screen>& screens) {
    std::vector<std::string_view> shown;
    for (const Screen& screen : screens) {
        const std::string text = screen.dump();
        for (const std::string_view verdict : consultation.verdicts) {
            if (!verdict.empty() && text.find(verdict) != std::string::npos)
                shown.push_back(verdict);
        }
    }
    return shown;
}

class VerdictStorm : public ::testing::TestWithParam<std::size_t> {};

TEST_P(VerdictStorm, EveryRunShowsTheVerdictOfItsAnswers) {
    const Consultation& consultation = kConsultations[GetParam()];
    constexpr int kRuns = 400;
    std::array<int, 6> verdict_counts{};
    for (int run = 0; run < kRuns && !HasFailure(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Planner planner(static_cast<unsigned>(run * 31 + GetParam()));
        const Plan plan = consultation.plan(planner);
        Harness harness;
        harness.terminal.type(std::string("1\r") + consultation.menu_item + "\r" + plan.keys +
                              (plan.verdict ? "\r" : "") + typed(main_menu().exit_choice));
        const std::optional<ProgramEnd> end = harness.run_program();
        ASSERT_TRUE(end.has_value()) << "the run did not come back to the menu where planned; "
                                     << "typed: " << plan.keys;
        const std::vector<std::string_view> shown =
            verdicts_shown(consultation, harness.terminal.screens_at_prompts());
        if (plan.verdict) {
            ASSERT_EQ(shown, std::vector<std::string_view>{*plan.verdict})
                << "typed: " << plan.keys;
            for (std::size_t index = 0; index < consultation.verdicts.size(); ++index) {
                if (consultation.verdicts[index] == *plan.verdict) ++verdict_counts[index];
            }
        } else {
            ASSERT_TRUE(shown.empty()) << "typed: " << plan.keys;
            ++verdict_counts.back();
        }
    }
    // The random runs reach every verdict.
    for (std::size_t index = 0; index < consultation.verdicts.size(); ++index) {
        if (consultation.verdicts[index].empty()) continue;
        EXPECT_GT(verdict_counts[index], 0) << consultation.verdicts[index];
    }
}

std::string consultation_name(const ::testing::TestParamInfo<std::size_t>& info) {
    constexpr std::array<const char*, 4> kNames{"profile", "consciousness_scale", "compression",
                                                "stroke_type"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Consultations, VerdictStorm, ::testing::Range<std::size_t>(0, 4),
                         consultation_name);

}  // namespace
}  // namespace veldoran::testing
