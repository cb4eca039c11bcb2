// consultations/compression/: the express diagnosis of compression of the brain.
#include "consultations/compression/compression.hpp"

#include <array>
#include <initializer_list>
#include <span>
#include <utility>

#include "engine/ask.hpp"

namespace veldoran {
namespace {

// Both limits are exclusive, so the unclear band includes its ends: -14 is compression, -13 to 13
// is unclear, 14 is no compression. Keep this limit at or below the other one, or some totals
// could pass both tests and the order of the tests would decide.
constexpr int kCompressionBelow = -13;
constexpr int kNoCompressionAbove = 13;

// A Verdict refers to its lines through a span and does not copy them, so the three tables need
// static storage. A table local to compression_verdict would be gone by the time the engine draws
// the lines.
const auto kPresentVerdict = std::to_array<ScreenWrite>({
    {12, 30, "ЕСТЬ СДАВЛЕНИЕ МОЗГА"},
    {13, 15, "(необходима экстренная нейрохирургическая помощь)"},
});
const auto kUnclearVerdict = std::to_array<ScreenWrite>({
    {12, 26, "НЕЯСНАЯ КЛИНИЧЕСКАЯ СИТУАЦИЯ"},
    {13, 4, "(необходимо целенаправленое обследование в нейрохирургическом отделении)"},
});
const auto kAbsentVerdict = std::to_array<ScreenWrite>({
    {12, 27, "ОТСУТСТВУЕТ СДАВЛЕНИЕ МОЗГА"},
});

// The rule states both thresholds and the side the total fell on.
Verdict compression_verdict(std::span<const int> totals) {
    // Each answer stores its points in the first column, so the first total is the sum of the
    // whole run. front() needs a non-empty span, so the consultation must have at least one
    // column.
    const int total = totals.front();
    // The wording is built from the constants that the tests below use, so a changed threshold
    // changes the protocol's text too. A total of -20 gives "пороги -13 и 13: меньше -13".
    const std::string below = std::to_string(kCompressionBelow);
    const std::string above = std::to_string(kNoCompressionAbove);
    const std::string thresholds = "пороги " + below + " и " + above + ": ";
    if (total < kCompressionBelow) return {kPresentVerdict, thresholds + "меньше " + below};
    if (total > kNoCompressionAbove) return {kAbsentVerdict, thresholds + "больше " + above};
    return {kUnclearVerdict, thresholds + "от " + below + " до " + above};
}

// Each option stores its points; the introduction promises that any key not shown on the screen
// leads back to the menu.
Ask question(std::vector<ScreenWrite> writes, std::initializer_list<int> points,
             std::span<const ScreenWrite> standing = {}) {
    Ask question(std::move(writes));
    // Options are numbered by their place in `points`, not by the text on the screen, so the list
    // needs one value for each numbered line, in the same order. With {3, 0, -2, -5, -8}, choice 4
    // stores -5, while 6 matches no option, stores nothing and ends the run without a verdict.
    question.and_shows(standing).scoring(points).otherwise(Flow::main_menu);
    // Returning the Ask lets a caller chain one more setting, as the question on pupil width does
    // with prompt_at. The conversion to QuestionScreen happens where the question list is built.
    return question;
}

// No question here skips or repeats, so a run that reaches the verdict has answered all 21, and
// its total lies between -139 and 22. Lower totals point to compression, higher ones away from it.
// A changed score moves these bounds, so check it against both thresholds.
Consultation definition() {
    // Option lines that a later question keeps standing as its own.
    const std::vector<ScreenWrite> no_yes{{9, 1, "1- Нет"}, {11, 1, "2- Есть"}};
    // The order is the reverse of no_yes, so the points must be reversed as well. Speech disorder
    // pairs {1, -10} with no_yes, where choice 2 stores -10; cyanosis pairs {-7, 0} with this
    // list, where choice 1 stores -7. Swapping only the list would score the opposite answer.
    const std::vector<ScreenWrite> yes_no{{9, 1, "1- Есть"}, {11, 1, "2- Нет"}};
    // Options 2 to 7 of two neighbouring questions, muscle tone and motor reflex disorders. Each
    // adds its own option 1 on row 9 and so needs seven points. The same line scores differently
    // in each: choice 5 stores -7 in the first and -6 in the second.
    const std::vector<ScreenWrite> muscle_tone{
        {10, 1, "2- Умереная асимметрия"},
        {11, 1, "3- Умеренное двухстороннее повышение"},
        {12, 1, "4- Умеренное двухстороннее снижение"},
        {14, 1, "5- Выраженная ассиметрия"},
        {15, 1, "6- Двухстороннее выраженое повышение"},
        {16, 1, "7- Двухстороннее выраженое снижение"},
    };
    // Option 1 of the questions on limb paresis and seizures, whose own lines start on row 11. It
    // is appended after those lines, but its fixed row still puts it above them. It scores 1 in
    // the first and 0 in the second.
    const std::vector<ScreenWrite> no_paresis{{9, 1, "1- Отсутствует"}};
    // Questions are asked in list order and numbered by their place, so inserting one renumbers
    // those after it in the protocol. `columns` is not set here, so the verdict relies on the
    // default having an entry.
    return {
        .header = {"ЭКСПРЕСС-ДИАГНОСТИКА СДАВЛЕНИЯ ГОЛОВНОГО МОЗГА", 17},
        .intro =
            IntroScreen{
                .writes =
                    {
                        {6, 5, "Для работы в программе неоходимо уточнить:"},
                        {8, 1, "Степень алкогольного опьнения,время утраты сознания после травмы,"},
                        {kFollows, 1,
                         "состояние сознания,нарушения психики,нарушения речи,реакция зрачков на "
                         "свет,"},
                        {kFollows, 1,
                         "содружественные движения глаз,ширина зрачков,наруш. глотания,мышечный "
                         "тонус,"},
                        {kFollows, 1,
                         "двигательные рефлекторные нарушения,патологические рефлексы,парез "
                         "конечно-"},
                        {kFollows, 1,
                         "стей,наличие судорог,частота и качество пульса,частота и качество "
                         "дыхания,"},
                        {kFollows, 1, "температуру тела"},
                        {16, 1,
                         "Для выхода из программы в меню необходимо нажать любую клавишу кроме"},
                        {kFollows, 1, "тех,которые будут указаны на экране"},
                    },
                .prompt = "Для работы нажми ENTER",
            },
        .questions =
            {
                question(
                    {
                        {7, 30, "Алкогольное опьянение"},
                        {9, 1, "1- Нет"},
                        {11, 1, "2- Легкой степени"},
                        {13, 1, "3- Средней степени"},
                        {15, 1, "4- Тяжелой степени"},
                    },
                    {1, 3, -3, -1}),
                question(
                    {
                        {7, 26, "Утрата сознания после травмы"},
                        {9, 1, "1- Менее 30 минут"},
                        {11, 1, "2- 30 мин.- 6 часов"},
                        {13, 1, "3- Более 6 часов"},
                        {15, 1, "4- Нет"},
                    },
                    {2, -1, -8, 0}),
                question({{7, 31, "Светлый промежуток"}, {9, 1, "1- Есть"}, {11, 1, "2- Нет"}},
                         {-7, 0}),
                question(
                    {
                        {7, 31, "Состояние сознания"},
                        {9, 1, "1- Ясное"},
                        {11, 1, "2- Умереное оглушение"},
                        {13, 1, "3- Выраженое оглушение"},
                        {15, 1, "4- Сопор"},
                        {17, 1, "5- Кома"},
                    },
                    {3, 0, -2, -5, -8}),
                question({{7, 31, "Нарушение психики"}}, {1, -2}, no_yes),
                question({{7, 34, "Нарушение речи"}}, {1, -10}, no_yes),
                question(
                    {
                        {7, 29, "Реакция зрачков на свет"},
                        {9, 1, "1- Не нарушена"},
                        {11, 1, "2- Снижена"},
                        {13, 1, "3- Отсутствует"},
                    },
                    {1, -2, -9}),
                question(
                    {
                        {7, 25, "Содружественные движения глаз"},
                        {9, 1, "1- Плавающие"},
                        {11, 1, "2- Отклонены в сторону"},
                        {13, 1, "3- Отсутствуют"},
                    },
                    {-6, -3, -10}),
                // Its options reach row 21, so it asks one row lower.
                question(
                    {
                        {7, 33, "Ширина зрачков"},
                        {9, 1, "1- Нет нарушений"},
                        {11, 30, "Умереные нарушения", true},
                        {13, 1, "2- Анизокория"},
                        {14, 1, "3- Миоз (с двух сторон)"},
                        {15, 1, "4- Мидриаз (с двух сторон)"},
                        {17, 30, "Выраженые нарушения", true},
                        {19, 1, "5- Анизокория"},
                        {20, 1, "6- Миоз (с двух сторон)"},
                        {21, 1, "7- Мидриаз (с двух сторон)"},
                    },
                    {0, -2, 3, 1, -6, -3, -3})
                    .prompt_at({23, 2}),
                question({{7, 31, "Нарушения глотания"}, {9, 1, "1- Есть"}, {11, 1, "2- Нет"}},
                         {-9, 0}),
                question({{7, 33, "Мышечный тонус"}, {9, 1, "1- Нет нарушений"}},
                         {1, -5, -4, 2, -7, -2, 4}, muscle_tone),
                question({{7, 23, "Двигательные рефлекторные нарушения"}, {9, 1, "1- Отсутствуют"}},
                         {3, 0, 0, -1, -6, -2, 0}, muscle_tone),
                question(
                    {
                        {7, 28, "Патологические рефлексы"},
                        {9, 1, "1- Симптом Бабинского с одной стороны"},
                        {11, 1, "2- Симптом Бабинского с обоих сторон"},
                        {13, 1, "3- Рефлексы орального автоматизма"},
                        {15, 1, "4- Нет"},
                    },
                    {-2, -3, -5, 0}),
                question({{7, 31, "Парез конечностей"},
                          {11, 1, "2- Умерено выражен"},
                          {13, 1, "3- Выраженый"}},
                         {1, -6, -5}, no_paresis),
                question({{7, 31, "Судорожный синдром"},
                          {11, 1, "2- Джексоновские припадки"},
                          {13, 1, "3- Клонико-тонические"},
                          {15, 1, "4- Тонические,экстензорные"}},
                         {0, -6, -3, -10}, no_paresis),
                question({{7, 22, "Цианоз кожи лица и слизистых оболочек"}}, {-7, 0}, yes_no),
                question({{7, 12, "Нарушение дыхания (по ритму,глубине,наличие периодизации)"}},
                         {-4, 0}, yes_no),
                question(
                    {
                        {7, 28, "Частота дыхания (в 1 минуту)"},
                        {9, 1, "1- 25-30"},
                        {11, 1, "2- Более 30"},
                        {13, 1, "3- Норма"},
                    },
                    {-2, -3, 0}),
                question(
                    {
                        {7, 28, "Частота пульса (в 1 минуту)"},
                        {9, 1, "1- Менее 59"},
                        {11, 1, "2- 60-70"},
                        {13, 1, "3- 71-100"},
                        {15, 1, "4- Более 100"},
                    },
                    {-6, -1, 1, 3}),
                question(
                    {
                        {7, 32, "Нарушения пульса"},
                        {9, 1, "1- Напряженый"},
                        {11, 1, "2- Аритмичный"},
                        {13, 1, "3- Нет"},
                    },
                    {-3, -7, 0}),
                question(
                    {
                        {7, 32, "Температура тела"},
                        {9, 1, "1- 37,6-39,0 град. С"},
                        {11, 1, "2- Более 39 град. С"},
                        {13, 1, "3- Норма"},
                    },
                    {-1, -6, 0}),
            },
        .result = {ResultScreen::Ground::fresh_header, {10, 3, 74, 4}},
        .verdict = compression_verdict,
    };
}

}  // namespace

const Consultation& compression_check() {
    // `definition` has internal linkage, so the function of the same name in another
    // consultation's file is a different template argument. Callers get a reference, not a copy of
    // their own.
    return built_once<definition>();
}

}  // namespace veldoran
