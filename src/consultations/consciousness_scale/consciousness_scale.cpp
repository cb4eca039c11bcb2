// consultations/consciousness_scale/: the scale of depression of consciousness.
#include "consultations/consciousness_scale/consciousness_scale.hpp"

#include <algorithm>
#include <array>

#include "consultations/scored_question.hpp"

namespace veldoran {
namespace {

struct Band {
    // Inclusive. The upper end of a band is implied by the entry before it, so the order of the
    // table matters: with 3 placed first, a total of 15 would match it.
    int lowest_total;
    std::string_view totals;  // as the protocol names the band
    ScreenWrite verdict;
};

// From the highest total down; a total belongs to the first band it reaches.
const auto kBands = std::to_array<Band>({
    {15, "15", {12, 31, "ЭТО ЯСНОЕ СОЗНАНИЕ"}},
    {13, "13-14", {12, 33, "ЭТО ОГЛУШЕНИЕ"}},
    {9, "9-12", {12, 35, "ЭТО СОПОР"}},
    {4, "4-8", {12, 36, "ЭТО КОМА"}},
    {3, "3", {12, 32, "ЭТО СМЕРТЬ МОЗГА"}},
});

// The search takes the first band whose lower end the total reaches. A total of 10 fails 15 and 13
// and reaches 9, which gives "полоса 9-12" and the verdict "ЭТО СОПОР".
Verdict consciousness_verdict(std::span<const int> totals) {
    const int total = totals.front();
    const auto band = std::find_if(kBands.begin(), kBands.end(),
                                   [total](const Band& b) { return total >= b.lowest_total; });
    // The three questions give at least 1 + 1 + 1 = 3 and at most 4 + 6 + 5 = 15, so a completed
    // run finds a band. The fallback to the last one keeps end() from being dereferenced if the
    // points or bands change.
    const Band& found = band == kBands.end() ? kBands.back() : *band;
    // The span covers the one ScreenWrite inside kBands. `found` must stay a reference: the
    // address of a local copy would dangle after the return.
    return {{&found.verdict, 1}, "полоса " + std::string(found.totals)};
}

// The entry just past the shown options is live too: 5 at the first question restarts, 7 at the
// second and 6 at the third ask again. Other choices count as option 1, so 9 at the first question
// stores 4 points.
Consultation definition() {
    return {
        .header = {"ОПРЕДЕЛЕНИЕ СТЕПЕНИ УГНЕТЕНИЯ СОЗНАНИЯ", 21},
        .intro = std::nullopt,
        .questions =
            {
                scored_question(
                    {
                        {7, 32, "ОТКРЫВАНИЕ ГЛАЗ"},
                        {9, 1, "1- Спонтанное открывание"},
                        {11, 1, "2- В ответ на словестную инструкцию"},
                        {13, 1, "3- В ответ на болевое раздражение"},
                        {15, 1, "4- Отсутствует"},
                    },
                    {4, 3, 2, 1}, Flow::restart),
                scored_question(
                    {
                        {7, 28, "Двигательная активность"},
                        {9, 1, "1- Целенаправленная в ответ на словесную инструкцию"},
                        {kFollows, 1,
                         "2- Целенаправленая в ответ на болевое раздражение (отдергив. "
                         "конечности)"},
                        {kFollows, 1, "3- Нецеленаправленое в ответ на болевое раздражение"},
                        {kFollows, 1,
                         "4- Патологические тонические сгибательные движ. на болевое раздраж."},
                        {kFollows, 1,
                         "5- Патологические тонические разгибательные движ. на болевое раздраж."},
                        {kFollows, 1, "6- Отсутствие двигательной реакции в ответ на боль"},
                    },
                    {6, 5, 4, 3, 2, 1}, Flow::repeat),
                scored_question(
                    {
                        {7, 32, "Словесные ответы"},
                        {9, 1, "1- Сохранность ориентировки;быстрые правильные ответы"},
                        {11, 1, "2- Спутанная речь"},
                        {13, 1, "3- Отдельные непонятные слова;неадекватная речевая продукция"},
                        {15, 1, "4- Нечленораздельные звуки"},
                        {17, 1, "5- Отсутствие речи"},
                    },
                    {5, 4, 3, 2, 1}, Flow::repeat),
            },
        // Question 3's texts stay around the frame.
        .result = {ResultScreen::Ground::last_question, {10, 29, 21, 3}, 49},
        .verdict = consciousness_verdict,
    };
}

}  // namespace

const Consultation& consciousness_scale() {
    return built_once<definition>();
}

}  // namespace veldoran
