#include "consultations/compression/compression.hpp"

#include <array>
#include <numeric>

namespace veldoran {
namespace {

constexpr Header kHeader{"ЭКСПРЕСС-ДИАГНОСТИКА СДАВЛЕНИЯ ГОЛОВНОГО МОЗГА", 17};

// The introduction promises that any key not shown on the screen leads back to the menu.
const Answer<int> kLeave{std::nullopt, Flow::main_menu};

std::vector<Answer<int>> options_with(std::initializer_list<int> points) {
    std::vector<Answer<int>> options;
    for (const int value : points) options.push_back({value, Flow::next});
    return options;
}

// Each question writes only what it changes on the screen of the one before; some leave the
// previous option lines standing and use them as their own options.
// Built at the first consultation that asks for it, not at every start of the program.
const std::vector<QuestionScreen<int>>& questions() {
    static const std::vector<QuestionScreen<int>> table{
        // 1
        {.header = kHeader,
         .writes =
             {
                 {7, 30, "Алкогольное опьянение"},
                 {9, 1, "1- Нет"},
                 {11, 1, "2- Легкой степени"},
                 {13, 1, "3- Средней степени"},
                 {15, 1, "4- Тяжелой степени"},
             },
         .options = options_with({1, 3, -3, -1}),
         .other = kLeave},
        // 2
        {.header = std::nullopt,
         .writes =
             {
                 {7, 26, "Утрата сознания после травмы"},
                 {9, 1, "1- Менее 30 минут" + blanks(15)},
                 {11, 1, "2- 30 мин.- 6 часов" + blanks(14)},
                 {13, 1, "3- Более 6 часов" + blanks(17)},
                 {15, 1, "4- Нет" + blanks(28)},
             },
         .answer_blanks = 8,
         .options = options_with({2, -1, -8, 0}),
         .other = kLeave},
        // 3
        {.header = std::nullopt,
         .writes =
             {
                 {7, 26, blanks(34)},
                 {7, 31, "Светлый промежуток" + blanks(1)},
                 {9, 1, "1- Есть" + blanks(29)},
                 {11, 1, "2- Нет" + blanks(29)},
                 {13, 1, blanks(28)},
                 {15, 1, blanks(20)},
             },
         .answer_blanks = 8,
         .options = options_with({-7, 0}),
         .other = kLeave},
        // 4
        {.header = std::nullopt,
         .writes =
             {
                 {7, 31, "Состояние сознания" + blanks(3)},
                 {9, 1, "1- Ясное" + blanks(31)},
                 {11, 1, "2- Умереное оглушение" + blanks(17)},
                 {13, 1, "3- Выраженое оглушение" + blanks(16)},
                 {15, 1, "4- Сопор" + blanks(30)},
                 {17, 1, "5- Кома" + blanks(31)},
             },
         .answer_blanks = 10,
         .options = options_with({3, 0, -2, -5, -8}),
         .other = kLeave},
        // 5
        {.header = std::nullopt,
         .writes =
             {
                 {7, 31, "Нарушение психики" + blanks(6)},
                 {9, 1, "1- Нет" + blanks(26)},
                 {11, 1, "2- Есть" + blanks(24)},
                 {13, 1, blanks(31)},
                 {15, 1, blanks(31)},
                 {17, 1, blanks(31)},
             },
         .answer_blanks = 7,
         .options = options_with({1, -2}),
         .other = kLeave},
        // 6: options 1 and 2 are the lines question 5 left standing
        {.header = std::nullopt,
         .writes =
             {
                 {7, 31, blanks(3) + "Нарушение речи" + blanks(7)},
             },
         .answer_blanks = 7,
         .options = options_with({1, -10}),
         .other = kLeave},
        // 7
        {.header = std::nullopt,
         .writes =
             {
                 {7, 29, "Реакция зрачков на свет"},
                 {9, 1, "1- Не нарушена"},
                 {11, 1, "2- Снижена"},
                 {13, 1, "3- Отсутствует"},
             },
         .answer_blanks = 6,
         .options = options_with({1, -2, -9}),
         .other = kLeave},
        // 8
        {.header = std::nullopt,
         .writes =
             {
                 {7, 25, "Содружественные движения глаз"},
                 {9, 1, "1- Плавающие" + blanks(6)},
                 {11, 1, "2- Отклонены в сторону"},
                 {13, 1, "3- Отсутствуют" + blanks(2)},
             },
         .answer_blanks = 4,
         .options = options_with({-6, -3, -10}),
         .other = kLeave},
        // 9
        {.header = std::nullopt,
         .writes =
             {
                 {7, 25, blanks(38)},
                 {7, 33, "Ширина зрачков"},
                 {9, 1, "1- Нет нарушений" + blanks(4)},
                 {11, 1, blanks(29) + "Умереные нарушения"},
                 {13, 1, "2- Анизокория" + blanks(11)},
                 {14, 1, "3- Миоз (с двух сторон)"},
                 {15, 1, "4- Мидриаз (с двух сторон)"},
                 {17, 30, "Выраженые нарушения"},
                 {19, 1, "5- Анизокория"},
                 {20, 1, "6- Миоз (с двух сторон)"},
                 {21, 1, "7- Мидриаз (с двух сторон)"},
                 {22, 2, blanks(58)},
             },
         .prompt = {23, 2},
         // The two sub-headings are not part of the question's name.
         .label = "Ширина зрачков",
         .options = options_with({0, -2, 3, 1, -6, -3, -3}),
         .other = kLeave},
        // 10
        {.header = std::nullopt,
         .writes =
             {
                 {7, 31, "Нарушения глотания"},
                 {9, 1, "1- Есть" + blanks(25)},
                 {11, 1, "2- Нет" + blanks(50)},
                 {13, 1, blanks(33)},
                 {14, 1, blanks(33)},
                 {15, 1, blanks(33)},
                 {17, 30, blanks(27)},
                 {19, 1, blanks(28)},
                 {20, 1, blanks(28)},
                 {21, 1, blanks(31)},
                 {23, 2, blanks(58)},
             },
         .options = options_with({-9, 0}),
         .other = kLeave},
        // 11
        {.header = std::nullopt,
         .writes =
             {
                 {7, 31, blanks(2) + "Мышечный тонус" + blanks(4)},
                 {9, 1, "1- Нет нарушений"},
                 {10, 1, "2- Умереная асимметрия"},
                 {11, 1, "3- Умеренное двухстороннее повышение"},
                 {12, 1, "4- Умеренное двухстороннее снижение"},
                 {14, 1, "5- Выраженная ассиметрия"},
                 {15, 1, "6- Двухстороннее выраженое повышение"},
                 {16, 1, "7- Двухстороннее выраженое снижение"},
             },
         .answer_blanks = 5,
         .options = options_with({1, -5, -4, 2, -7, -2, 4}),
         .other = kLeave},
        // 12: options 2 to 7 are the muscle-tone lines of question 11
        {.header = std::nullopt,
         .writes =
             {
                 {7, 23, "Двигательные рефлекторные нарушения"},
                 {9, 1, "1- Отсутствуют" + blanks(12)},
             },
         .answer_blanks = 7,
         .options = options_with({3, 0, 0, -1, -6, -2, 0}),
         .other = kLeave},
        // 13
        {.header = std::nullopt,
         .writes =
             {
                 {7, 23, blanks(39)},
                 {7, 28, "Патологические рефлексы"},
                 {9, 1, "1- Симптом Бабинского с одной стороны"},
                 {kFollows, 1, blanks(45)},
                 {kFollows, 1, "2- Симптом Бабинского с обоих сторон" + blanks(29)},
                 {kFollows, 1, blanks(62)},
                 {kFollows, 1, "3- Рефлексы орального автоматизма" + blanks(32)},
                 {kFollows, 1, blanks(62)},
                 {kFollows, 1, "4- Нет" + blanks(56)},
                 {kFollows, 1, blanks(62)},
             },
         .answer_blanks = 5,
         .options = options_with({-2, -3, -5, 0}),
         .other = kLeave},
        // 14
        {.header = std::nullopt,
         .writes =
             {
                 {7, 28, blanks(36)},
                 {7, 31, "Парез конечностей" + blanks(1)},
                 {9, 1, "1- Отсутствует" + blanks(45)},
                 {11, 1, "2- Умерено выражен" + blanks(39)},
                 {13, 1, "3- Выраженый" + blanks(40)},
                 {15, 1, blanks(22)},
             },
         .answer_blanks = 13,
         .options = options_with({1, -6, -5}),
         .other = kLeave},
        // 15: option 1 is the first line of question 14
        {.header = std::nullopt,
         .writes =
             {
                 {7, 31, "Судорожный синдром"},
                 {11, 1, "2- Джексоновские припадки" + blanks(28)},
                 {13, 1, "3- Клонико-тонические" + blanks(32)},
                 {15, 1, "4- Тонические,экстензорные" + blanks(7)},
             },
         .answer_blanks = 4,
         .options = options_with({0, -6, -3, -10}),
         .other = kLeave},
        // 16
        {.header = std::nullopt,
         .writes =
             {
                 {7, 22, "Цианоз кожи лица и слизистых оболочек"},
                 {9, 1, "1- Есть" + blanks(48)},
                 {11, 1, "2- Нет" + blanks(48)},
                 {13, 1, blanks(43)},
                 {15, 1, blanks(43)},
             },
         .answer_blanks = 7,
         .options = options_with({-7, 0}),
         .other = kLeave},
        // 17: options 1 and 2 are the lines question 16 left standing
        {.header = std::nullopt,
         .writes =
             {
                 {7, 12, "Нарушение дыхания (по ритму,глубине,наличие периодизации)"},
             },
         .answer_blanks = 11,
         .options = options_with({-4, 0}),
         .other = kLeave},
        // 18
        {.header = std::nullopt,
         .writes =
             {
                 {7, 12, blanks(59)},
                 {7, 28, "Частота дыхания (в 1 минуту)"},
                 {9, 1, "1- 25-30" + blanks(7)},
                 {11, 1, "2- Более 30" + blanks(6)},
                 {13, 1, "3- Норма"},
             },
         .answer_blanks = 9,
         .options = options_with({-2, -3, 0}),
         .other = kLeave},
        // 19
        {.header = std::nullopt,
         .writes =
             {
                 {7, 28, "Частота пульса (в 1 минуту)" + blanks(2)},
                 {9, 1, "1- Менее 59" + blanks(19)},
                 {11, 1, "2- 60-70" + blanks(23)},
                 {13, 1, "3- 71-100" + blanks(17)},
                 {15, 1, "4- Более 100" + blanks(18)},
             },
         .answer_blanks = 7,
         .options = options_with({-6, -1, 1, 3}),
         .other = kLeave},
        // 20
        {.header = std::nullopt,
         .writes =
             {
                 {7, 28, blanks(35)},
                 {7, 32, "Нарушения пульса"},
                 {9, 1, "1- Напряженый" + blanks(27)},
                 {11, 1, "2- Аритмичный" + blanks(26)},
                 {13, 1, "3- Нет" + blanks(17)},
                 {15, 1, blanks(30)},
             },
         .answer_blanks = 7,
         .options = options_with({-3, -7, 0}),
         .other = kLeave},
        // 21
        {.header = std::nullopt,
         .writes =
             {
                 {7, 32, "Температура тела" + blanks(4)},
                 {9, 1, "1- 37,6-39,0 град. С" + blanks(6)},
                 {11, 1, "2- Более 39 град. С" + blanks(7)},
                 {13, 1, "3- Норма" + blanks(12)},
             },
         .answer_blanks = 7,
         .options = options_with({-1, -6, 0}),
         .other = kLeave},
    };
    return table;
}

constexpr FrameBox kVerdictBox{10, 3, 74, 4};
constexpr int kCompressionBelow = -13;
constexpr int kNoCompressionAbove = 13;

const std::vector<ScreenWrite> kPresentVerdict{
    {12, 30, "ЕСТЬ СДАВЛЕНИЕ МОЗГА"},
    {13, 15, "(необходима экстренная нейрохирургическая помощь)"},
};
const std::vector<ScreenWrite> kUnclearVerdict{
    {12, 26, "НЕЯСНАЯ КЛИНИЧЕСКАЯ СИТУАЦИЯ"},
    {13, 4, "(необходимо целенаправленое обследование в нейрохирургическом отделении)"},
};
const std::vector<ScreenWrite> kAbsentVerdict{
    {12, 27, "ОТСУТСТВУЕТ СДАВЛЕНИЕ МОЗГА" + blanks(1)},
};

const std::vector<ScreenWrite>& verdict_lines(CompressionVerdict verdict) {
    switch (verdict) {
        case CompressionVerdict::present:
            return kPresentVerdict;
        case CompressionVerdict::unclear:
            return kUnclearVerdict;
        case CompressionVerdict::absent:
            break;
    }
    return kAbsentVerdict;
}

}  // namespace

const std::vector<QuestionScreen<int>>& compression_questions() {
    return questions();
}

const IntroScreen& compression_intro() {
    static const IntroScreen intro{
        .header = kHeader,
        .writes =
            {
                {6, 5, "Для работы в программе неоходимо уточнить:"},
                {8, 1, "Степень алкогольного опьнения,время утраты сознания после травмы,"},
                {kFollows, 1,
                 "состояние сознания,нарушения психики,нарушения речи,реакция зрачков на свет,"},
                {kFollows, 1,
                 "содружественные движения глаз,ширина зрачков,наруш. глотания,мышечный тонус,"},
                {kFollows, 1,
                 "двигательные рефлекторные нарушения,патологические рефлексы,парез конечно-"},
                {kFollows, 1,
                 "стей,наличие судорог,частота и качество пульса,частота и качество дыхания,"},
                {kFollows, 1, "температуру тела"},
                {16, 1, "Для выхода из программы в меню необходимо нажать любую клавишу кроме"},
                {kFollows, 1, "тех,которые будут указаны на экране"},
            },
        .prompt = "Для работы нажми ENTER",
    };
    return intro;
}

void show_compression_intro(Console& console) {
    show_intro(console, compression_intro());
}

Outcome ask_compression_questions(Console& console, ProtocolRecorder& protocol,
                                  CompressionPoints& compression_points) {
    return run_questions<int>(
        console, protocol, questions(),
        [&](std::size_t question, const int& points) { compression_points[question] = points; });
}

int compression_total(const CompressionPoints& compression_points) {
    return std::accumulate(compression_points.begin(), compression_points.end(), 0);
}

CompressionVerdict compression_verdict(int compression_total) {
    if (compression_total < kCompressionBelow) return CompressionVerdict::present;
    if (compression_total > kNoCompressionAbove) return CompressionVerdict::absent;
    return CompressionVerdict::unclear;
}

// The rule the verdict followed, as the protocol states it.
std::string compression_rule(CompressionVerdict verdict) {
    const std::string thresholds = "пороги " + std::to_string(kCompressionBelow) + " и " +
                                   std::to_string(kNoCompressionAbove) + ": ";
    switch (verdict) {
        case CompressionVerdict::present:
            return thresholds + "меньше " + std::to_string(kCompressionBelow);
        case CompressionVerdict::absent:
            return thresholds + "больше " + std::to_string(kNoCompressionAbove);
        case CompressionVerdict::unclear:
            break;
    }
    return thresholds + "от " + std::to_string(kCompressionBelow) + " до " +
           std::to_string(kNoCompressionAbove);
}

Step show_compression_verdict(Console& console, ProtocolRecorder& protocol,
                              const CompressionPoints& compression_points) {
    const ResultScreen result{.header = kHeader, .writes = {}, .frame = kVerdictBox};
    const int total = compression_total(compression_points);
    const CompressionVerdict verdict = compression_verdict(total);
    if (!show_result(console, result, verdict_lines(verdict))) return Step::main_menu;
    protocol.completed({{"", total}}, compression_rule(verdict),
                       verdict_text(verdict_lines(verdict)));
    return finish_consultation(console);
}

Step run_compression_check(Console& console, ProtocolRecorder& protocol) {
    protocol.begin(kHeader.title);
    CompressionPoints compression_points{};
    show_compression_intro(console);
    if (ask_compression_questions(console, protocol, compression_points) != Outcome::completed) {
        return Step::main_menu;
    }
    return show_compression_verdict(console, protocol, compression_points);
}

}  // namespace veldoran
