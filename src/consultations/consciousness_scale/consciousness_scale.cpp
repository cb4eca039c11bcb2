#include "consultations/consciousness_scale/consciousness_scale.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>

#include "consultations/scored_question.hpp"
#include "engine/question.hpp"

namespace veldoran {
namespace {

// Where each question's points are kept: one per question, in the order asked.
enum ConsciousnessScore : std::size_t {
    eye_opening_points,
    motor_response_points,
    verbal_response_points,
    kConsciousnessQuestionCount,
};

// One run's answers, indexed by ConsciousnessScore; every run starts at zero.
using ConsciousnessScores = std::array<int, kConsciousnessQuestionCount>;

constexpr Header kHeader{"ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ", 21};

// Each question draws over the previous one; only question 1 clears the screen.
// Built at the first consultation that asks for it, not at every start of the program.
std::span<const QuestionScreen<int>> questions() {
    static const std::array<QuestionScreen<int>, kConsciousnessQuestionCount> table{
        scored_question(
            {
                {7, 32, "ОТКРЫВАНИЕ ГЛАЗ"},
                {9, 1, "1- Спонтанное открывание"},
                {11, 1, "2- В ответ на словестную инструкцию"},
                {13, 1, "3- В ответ на болевое раздражение"},
                {15, 1, "4- Отсутствует"},
            },
            0, {4, 3, 2, 1}, Flow::restart, kHeader),
        scored_question(
            {
                {7, 28, "Двигательная активность"},
                {9, 1, "1- Целенаправленная в ответ на словесную инструкцию"},
                {kFollows, 1,
                 "2- Целенаправленая в ответ на болевое раздражение (отдергив. конечности)"},
                {kFollows, 1, "3- Нецеленаправленое в ответ на болевое раздражение"},
                {kFollows, 1,
                 "4- Патологические тонические сгибательные движ. на болевое раздраж."},
                {kFollows, 1,
                 "5- Патологические тонические разгибательные движ. на болевое раздраж."},
                {kFollows, 1, "6- Отсутствие двигательной реакции в ответ на боль"},
                {kFollows, 1, blanks(40)},
            },
            22, {6, 5, 4, 3, 2, 1}, Flow::repeat),
        // No answer blanks: the answer typed at question 2 stays until the new typing covers it.
        scored_question(
            {
                {7, 28, blanks(30)},
                {9, 1, blanks(54)},
                {kFollows, 1, blanks(74)},
                {kFollows, 1, blanks(62)},
                {kFollows, 1, blanks(71)},
                {kFollows, 1, blanks(73)},
                {kFollows, 1, blanks(62)},
                {7, 32, "Словесные ответы"},
                {9, 1, "1- Сохранность ориентировки;быстрые правильные ответы"},
                {11, 1, "2- Спутанная речь"},
                {13, 1, "3- Отдельные непонятные слова;неадекватная речевая продукция"},
                {15, 1, "4- Нечленораздельные звуки"},
                {17, 1, "5- Отсутствие речи"},
            },
            0, {5, 4, 3, 2, 1}, Flow::repeat),
    };
    return table;
}

// Drawn over question 3, whose texts stay around the frame.
const ResultScreen kResult{
    .header = std::nullopt,
    .writes = {{22, 1, blanks(49)}},
    .frame = {10, 29, 21, 3},
};

struct Band {
    int lowest_total;
    std::string_view totals;  // as the protocol names the band
    ScreenWrite verdict;
};

// From the highest total down; a total belongs to the first band it reaches.
const std::array<Band, 5> kBands{{
    {15, "15", {12, 31, "ЭТО ЯСНОЕ СОЗНАНИЕ"}},
    {13, "13-14", {12, 33, "ЭТО ОГЛУШЕНИЕ"}},
    {9, "9-12", {12, 35, "ЭТО СОПОР"}},
    {4, "4-8", {12, 36, "ЭТО КОМА"}},
    {3, "3", {12, 32, "ЭТО СМЕРТЬ МОЗГА"}},
}};

int consciousness_total(const ConsciousnessScores& scores) {
    return std::accumulate(scores.begin(), scores.end(), 0);
}

const Band& consciousness_band(int total) {
    const auto band = std::find_if(kBands.begin(), kBands.end(),
                                   [total](const Band& b) { return total >= b.lowest_total; });
    return band == kBands.end() ? kBands.back() : *band;
}

}  // namespace

std::span<const QuestionScreen<int>> consciousness_questions() {
    return questions();
}

Step run_consciousness_scale(Console& console, ProtocolRecorder& protocol) {
    protocol.begin(kHeader.title);
    for (;;) {
        ConsciousnessScores scores{};
        const Outcome outcome = run_questions<int>(
            console, protocol, consciousness_questions(),
            [&scores](std::size_t question, const int& points) { scores[question] = points; });
        switch (outcome) {
            case Outcome::completed: {
                const int total = consciousness_total(scores);
                const Band& band = consciousness_band(total);
                if (!show_result(console, kResult, {&band.verdict, 1})) return Step::main_menu;
                protocol.completed({{"", total}}, "полоса " + std::string(band.totals),
                                   verdict_text({&band.verdict, 1}));
                return finish_consultation(console);
            }
            case Outcome::restart:
                break;
            case Outcome::main_menu:
            case Outcome::program_ended:
                return Step::main_menu;
        }
    }
}

}  // namespace veldoran
