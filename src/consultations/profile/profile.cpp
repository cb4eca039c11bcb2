/*
 * Runs an eight-question consultation that picks one of two hospital profiles by comparing a sum
 * of points with neurosurgery_threshold. run_hospitalisation_profile() shows the introduction,
 * gathers the points of each question in a ProfileScores and hands it to show_profile_result(),
 * which totals it, draws the verdict and completes the protocol. The question screens are drawn
 * over one another, so their order and the widths of their blanks depend on the neighbouring
 * entries.
 */
#include "consultations/profile/profile.hpp"

#include <array>
#include <numeric>

#include "consultations/scored_question.hpp"

namespace veldoran {
namespace {

constexpr Header kProfileHeader{"НЕОТЛОЖНАЯ НЕВРОЛОГИЯ", 30};
// Used by the introduction, question 1, the result screen and the protocol's title, so a new
// wording reaches all four. Questions 2 to 8 write nothing on row 3 and leave it standing.
const ScreenWrite kProfileSubtitle{3, 25, "(опред. профиля госпитализации)"};

// Must stay below kProfileHeader and kProfileSubtitle, from which it is built: namespace-scope
// objects of one file are initialised in the order they are defined. Its numbered lines also serve
// as data, since named_as_introduced() looks up items 1 and 2 in them.
const IntroScreen kIntro{
    .header = kProfileHeader,
    .writes =
        {
            kProfileSubtitle,
            {6, 5, "Для работы в программе необходимо уточнить:"},
            {8, 1, "1- Повреждения на голове и туловище"},
            {9, 1, "2- Состояние функции дыхания (частоту и нервные изменения)"},
            {10, 1, "3- Продолжительность наруш. сознания к моменту обследования"},
            {11, 1, "4- Измения сознания"},
            {12, 1, "5- Головная боль (характер)"},
            {13, 1, "6- Артериальное давление (в анамнезе)"},
            {14, 1, "7- Координацию движений"},
            {15, 1, "8- Температуру к началу заболевания"},
            {17, 2, "Данная программа обеспечивает правильное решение о профиле госпита-"},
            {18, 1, "лизации больных с различными формами острой неврологической патологии в 76 %"},
            {19, 1, "случаев, что в 1,5- 2 раза уменьшает частоту ошибочных решений"},
        },
    .prompt = "Для продолжения нажми ENTER",
};

// Questions 1 and 2 show no heading; the protocol names them as the introduction lists them.
QuestionScreen<int> named_as_introduced(QuestionScreen<int> question, int item) {
    // If the lookup finds no line for `item`, the label is left empty instead of the call failing.
    question.label = option_line(kIntro.writes, item).value_or("");
    return question;
}

// Question 1 clears the screen; each later one blanks or covers what the one before it wrote.
// Questions 1 and 4 write no blanks of their own over the answer field.
// Built at the first consultation that asks for it, not at every start of the program.
std::span<const QuestionScreen<int>> questions() {
    // A question's position here is also the index of its points in ProfileScores. Within an
    // entry, blanks come before the new text of the same row; in the reverse order they would wipe
    // it. Their widths depend on the entry before: question 2 blanks 72 characters on row 6,
    // exactly the length of question 1's first option there. After lengthening a text, check what
    // the next entry blanks or covers on that row.
    static const std::array<QuestionScreen<int>, kProfileQuestionCount> table{
        named_as_introduced(
            scored_question(
                {
                    kProfileSubtitle,
                    {6, 1,
                     "1- Явные повреждения головы (подапоневротические,заушные гематомы и др.)"},
                    {8, 1, "2- Отчетливые,распространеные повреждения туловища"},
                    {10, 1, "3- Сочетания повреждений головы и туловища"},
                    {12, 1, "4- Мелкие необширные повреждения головы"},
                    {14, 1, "5- Мелкие необширные повреждения туловища"},
                    {16, 1, "6- Повреждений нет"},
                },
                0, {30, 24, 18, 12, 6, 0}, Flow::restart, kProfileHeader),
            1),
        named_as_introduced(scored_question(
                                {
                                    {6, 1, blanks(72)},
                                    {8, 1, blanks(56)},
                                    {10, 1, blanks(55)},
                                    {12, 1, blanks(54)},
                                    {14, 1, blanks(54)},
                                    {16, 1, blanks(38)},
                                    {6, 1, "1- Дыхание Чейна-Стокса"},
                                    {8, 1, "2- Атактичесое дыхание (биотовское)"},
                                    {10, 1, "3- Выраженое тахипное"},
                                    {12, 1, "4- Выраженое брадипное"},
                                    {14, 1, "5- Выраженая трахеобронхиальная секреция"},
                                    {16, 1, "6- Нарушений дыхания нет"},
                                },
                                10, {0, 3, 6, 9, 12, 15}, Flow::repeat),
                            2),
        scored_question(
            {
                {6, 1, blanks(28)},
                {8, 1, blanks(47)},
                {10, 1, blanks(41)},
                {12, 1, blanks(43)},
                {14, 1, blanks(43)},
                {16, 1, blanks(38)},
                {5, 10, "Продолжительность нарушения сознания к моменту обследования"},
                {7, 1, "1- Более 12 часов"},
                {9, 1, "2- До 12 часов"},
                {11, 1, "3- До 6 часов"},
                {13, 1, "4- До 3 часов"},
                {15, 1, "5- До 1 часа"},
                {17, 1, "6- Длительность нарушения сознания неизвестна"},
                {19, 1, "7- Нарушений сознания не было"},
            },
            11, {30, 25, 20, 15, 10, 5, 0}, Flow::repeat),
        scored_question(
            {
                {5, 10, blanks(59)},
                {7, 1, blanks(26)},
                {9, 1, blanks(26)},
                {11, 1, blanks(25)},
                {13, 1, blanks(25)},
                {15, 1, blanks(25)},
                {17, 1, blanks(52)},
                {19, 1, blanks(45)},
                {5, 25, "Изменения сознания (в анамнезе )"},
                {7, 1,
                 "1- Внезапная утрата (до нескольк. минут) с последующ. неуклонным углублением"},
                {8, 1, "2- Неуклонно углубл. наруш. сознания с нарастанием до максимума за 1 час"},
                {9, 1,
                 "3- Неуклонно углубл. наруш. сознания с нарастанием до максимума более 1 часа"},
                {10, 1, "4- Утрата сознания с последующ. прояснением за период более 1 часа"},
                {11, 1, "5- Изменение сознания типа 'мерцания'"},
                {12, 1, "6- Однократная кратковременная (несколько минут) утрата сознания"},
                {13, 1, "7- Многократная кратковременная (неск. минут) утрата сознания"},
                {14, 1, "8- Характер изменения сознания не известен"},
                {15, 1, "9- Утраты сознания не было"},
                {16, 1, "10- Нет данных об изменених сознания"},
            },
            0, {2, 4, 6, 8, 10, 12, 14, 16, 18, 0}, Flow::repeat),
        scored_question(
            {
                {5, 25, blanks(46)},
                {7, 1, blanks(76)},
                {8, 1, blanks(74)},
                {9, 1, blanks(76)},
                {10, 1, blanks(70)},
                {11, 1, blanks(65)},
                {12, 1, blanks(65)},
                {13, 1, blanks(62)},
                {14, 1, blanks(57)},
                {15, 1, blanks(57)},
                {16, 1, blanks(56)},
                {7, 34, "Головная боль"},
                {9, 1, "1- Резкая"},
                {11, 1, "2- Нерезкая"},
                {13, 1, "3- Не было"},
                {15, 1, "4- Неизвестно"},
            },
            16, {9, 6, 3, 0}, Flow::repeat),
        // Its title and options are longer than those of question 5 and cover them.
        scored_question(
            {
                {7, 23, "Артериальное давление (в анамнезе)"},
                {9, 1, "1- Очень высокое (выше 200/100 мм рт ст)"},
                {11, 1, "2- Высокое (160-200/90-100 мм рт ст)"},
                {13, 1, "3- Нормальное соответств. возрасту"},
                {15, 1, "4- Артериальная гипотензия (100 мм рт ст и ниже)"},
                {17, 1, "5- Неизвестно"},
            },
            12, {0, 3, 6, 9, 12}, Flow::repeat),
        scored_question(
            {
                {7, 23, blanks(39)},
                {7, 30, "Координация движений"},
                {9, 1, "1- Нарушение пальценосовой и колено-пяточной проб с обеих сторон"},
                {10, 1,
                 "2- Наруш. пальценосовой и колено-пяточной проб со стороны патологич. очага"},
                {11, 1, "3- Наруш. пальценосовой пробы на стороне патологич. очага"},
                {12, 1, "4- Нарушение колено-пяточной пробы на стороне патологич. очага"},
                {13, 1, "5- Наруш. обеих проб на стороне противоположной,патологич. очагу"},
                {14, 1, "6- Наруш. пальценосовой пробы на стороне,противоположн. патологич. очагу"},
                {15, 1,
                 "7- Наруш. колено-пяточной пробы на стороне,противополож. патологич. очагу"},
                {16, 1, "8- Другие нарушения координации" + blanks(20)},
                {17, 1, "9- Координация не нарушена" + blanks(19)},
                {18, 1,
                 "10- Координационные пробы невозможно исслед. из-за тяжести сост. больного"},
            },
            16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, Flow::repeat),
        // The title covers that of question 7 before its option rows are blanked.
        scored_question(
            {
                {7, 21, "Температура тела к началу заболевания"},
                {9, 1, blanks(68)},
                {10, 1, blanks(75)},
                {11, 1, blanks(74)},
                {12, 1, blanks(74)},
                {13, 1, blanks(75)},
                {14, 1, blanks(74)},
                {15, 1, blanks(75)},
                {16, 1, blanks(75)},
                {17, 1, blanks(74)},
                {18, 1, blanks(74)},
                {9, 1, "1- Выше 38 град. С"},
                {11, 1, "2- В пределах 37-38 град. С"},
                {13, 1, "3- Нормальная"},
                {15, 1, "4- Ниже 36 град. С"},
                {17, 1, "5- Неизвестно"},
            },
            18, {0, 3, 6, 9, 12}, Flow::repeat),
    };
    // The array is static, so the span stays valid for callers after the return.
    return table;
}

constexpr FrameBox kResultFrame{10, 8, 62, 4};

const std::array<ScreenWrite, 1> kNeurosurgicalVerdict{{
    {12, 12, "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В НЕЙРОХИРУРГИЧЕСКИЙ СТАЦИОНАР"},
}};

const std::array<ScreenWrite, 2> kIntensiveCareVerdict{{
    {12, 10, "НЕОБХОДИМА ГОСПИТАЛИЗАЦИЯ В СТАЦИОНАР С ИНТЕНСИВНОЙ ТЕРАПИЕЙ"},
    {13, 25, "(не нейрохирургического профиля)"},
}};

// A total equal to the threshold already selects neurosurgery; one point less selects intensive
// care. The verdicts differ in length, one line against two, which is why a span is returned; it
// refers to arrays that outlive the call.
std::span<const ScreenWrite> profile_verdict(int total) {
    if (total >= neurosurgery_threshold) return kNeurosurgicalVerdict;
    return kIntensiveCareVerdict;
}

}  // namespace

// Option points are not in key order: in question 4 answer 9 earns 18 and answer 10 earns 0. With
// the table's points the sum lies between 0 and 30 + 15 + 30 + 18 + 9 + 12 + 9 + 12 = 135.
int profile_total(const ProfileScores& scores) {
    return std::accumulate(scores.begin(), scores.end(), 0);
}

std::span<const QuestionScreen<int>> profile_questions() {
    return questions();
}

// Draws the heading in two steps, because kProfileHeader holds only the title line and the
// subtitle is a separate write.
void show_profile_header(Console& console) {
    show_screen_header(console, kProfileHeader);
    perform(console, kProfileSubtitle);
}

void show_profile_intro(Console& console) {
    show_intro(console, kIntro);
}

Step show_profile_result(Console& console, ProtocolRecorder& protocol,
                         const ProfileScores& scores) {
    // The heading has to be drawn here, ahead of show_result(), as the ResultScreen below carries
    // no header of its own.
    show_profile_header(console);
    const ResultScreen result{.header = std::nullopt, .writes = {}, .frame = kResultFrame};
    const int total = profile_total(scores);
    const std::span<const ScreenWrite> verdict = profile_verdict(total);
    // A false result leaves before protocol.completed(), so this function records no verdict for
    // it.
    if (!show_result(console, result, verdict)) return Step::main_menu;
    // Built from the same total and the same span that chose and filled the screen, so the
    // recorded verdict cannot differ from the displayed one.
    protocol.completed({{"", total}}, "порог " + std::to_string(neurosurgery_threshold),
                       verdict_text(verdict));
    return finish_consultation(console);
}

// Returns main_menu when the questions are left early, also when the program is ending; after a
// full round the Step comes from show_profile_result().
Step run_hospitalisation_profile(Console& console, ProtocolRecorder& protocol) {
    // Called once, ahead of the loop, so a restart shows the introduction again without a second
    // begin().
    protocol.begin(std::string(kProfileHeader.title) + " " + kProfileSubtitle.text);
    // Only question 1's hidden answer starts again, by way of the introduction.
    for (;;) {
        show_profile_intro(console);
        // Declared inside the loop so that each restart begins with zeros and keeps no points from
        // the abandoned round.
        ProfileScores scores{};
        // The callback assigns by question index and does not add, so a repeated report for one
        // question would replace its points, not count them twice. `scores` is captured by
        // reference and is read only after this call has returned.
        const Outcome outcome = run_questions<int>(
            console, protocol, profile_questions(),
            [&scores](std::size_t question, const int& points) { scores[question] = points; });
        switch (outcome) {
            case Outcome::completed:
                return show_profile_result(console, protocol, scores);
            case Outcome::restart:
                // Leaves only the switch; the enclosing loop then starts the next round.
                break;
            case Outcome::main_menu:
            case Outcome::program_ended:
                return Step::main_menu;
        }
    }
}

}  // namespace veldoran
