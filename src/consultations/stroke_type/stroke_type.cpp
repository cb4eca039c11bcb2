#include "consultations/stroke_type/stroke_type.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

namespace veldoran {
namespace {

constexpr Header kHeader{"ЭКСПРЕСС-ДИАГНОСТИКА ХАРАКТЕРА МОЗГОВОГО ИНСУЛЬТА", 16};

// Item numbers that score nothing and only decide whether the next item is asked.
constexpr std::array<std::size_t, 4> kGateItems{11, 16, 19, 22};

const Answer<StrokeCells> kLeave{std::nullopt, Flow::main_menu};

constexpr std::string_view kHaemorrhagicColumn = "геморрагический";
constexpr std::string_view kIschaemicColumn = "ишемический";

std::string stroke_rule(int haemorrhagic, int ischaemic) {
    if (haemorrhagic > ischaemic) return "больше геморрагическая";
    if (ischaemic > haemorrhagic) return "больше ишемическая";
    return "равны, что засчитывается как геморрагический";
}

const std::vector<ScreenWrite> kLegend{
    {12, 1, "1- Есть" + blanks(1)},
    {14, 1, "2- Нет" + blanks(1)},
    {16, 1, "3- Выход в меню"},
};

// 1 is "yes", 2 "no", 3 leaves; any other number counts as "yes".
QuestionScreen<StrokeCells> scoring(std::vector<ScreenWrite> writes, int answer_blanks,
                                    StrokeCells yes) {
    const Answer<StrokeCells> answered_yes{yes, Flow::next};
    return {.header = std::nullopt,
            .writes = std::move(writes),
            .answer_blanks = answer_blanks,
            .options = {answered_yes, {StrokeCells{}, Flow::next}, kLeave},
            .other = answered_yes};
}

// Any number other than 1, 2 and 3 goes on to the next item, whichever answer skips it.
QuestionScreen<StrokeCells> gate(std::vector<ScreenWrite> writes, int answer_blanks, Flow on_yes,
                                 Flow on_no) {
    return {.header = std::nullopt,
            .writes = std::move(writes),
            .answer_blanks = answer_blanks,
            .options = {{std::nullopt, on_yes}, {std::nullopt, on_no}, kLeave},
            .other = {std::nullopt, Flow::next}};
}

QuestionScreen<StrokeCells> first_item() {
    std::vector<ScreenWrite> writes{{9, 20, "Сознание сохранено;расстроено менее суток"}};
    writes.insert(writes.end(), kLegend.begin(), kLegend.end());
    QuestionScreen<StrokeCells> item = scoring(std::move(writes), 0, {0, 3});
    item.header = kHeader;
    return item;
}

// Each item overwrites or blanks what the item before it left on rows 8 to 10; the legend stays.
// Built at the first consultation that asks for it, not at every start of the program.
const std::vector<QuestionScreen<StrokeCells>>& items() {
    static const std::vector<QuestionScreen<StrokeCells>> table{
        // 1: consciousness preserved, or disturbed for less than a day
        first_item(),
        // 2: sopor or coma
        scoring({{9, 20, blanks(42)}, {9, 33, "Сопор или кома"}}, 15, {2, 0}),
        // 3: severe headache
        scoring({{9, 30, "Сильная головная боль"}}, 16, {5, 0}),
        // 4: headache weak, moderate or absent
        scoring({{9, 18, "Головная боль слабая,умеренная,отсутствует"}}, 9, {0, 5}),
        // 5: hyperaemia of the facial skin
        scoring({{9, 18, blanks(50)}, {9, 31, "Гиперемия кожи лица"}}, 8, {2, 0}),
        // 6: purple-cyanotic colour of the facial skin
        scoring({{9, 23, "Багрово-синюшная окраска кожи лица"}}, 7, {3, 0}),
        // 7: vomiting
        scoring({{9, 23, blanks(38)}, {9, 37, "Рвота"}}, 6, {5, 0}),
        // 8: tense pulse
        scoring({{9, 33, "Пульс напряжен"}}, 8, {3, 0}),
        // 9: weakened pulse
        scoring({{9, 33, "Пульс ослаблен" + blanks(4)}}, 8, {0, 3}),
        // 10: breathing disorder
        scoring({{9, 30, "Растройство дыхания"}}, 8, {2, 0}),
        // 11, gate: hypertensive disease stage 3, heart defect or other chronic cardiac pathology
        gate({{9, 1,
               blanks(2) +
                   "Гипертоническая б-нь 3 ст.,порок сердца,др. хронич. кардиологич. патология"}},
             11, Flow::skip_next, Flow::next),
        // 12: disorder of cardiovascular activity
        scoring({{9, 1, blanks(77)}, {9, 18, "Растройство сердечно-сосудистой деятельности"}}, 8,
                {3, 0}),
        // 13: meningeal symptoms
        scoring({{9, 1, blanks(77)}, {9, 30, "Оболочечные симптомы"}}, 11, {10, 0}),
        // 14: hormetonia
        scoring({{9, 30, blanks(21)}, {9, 35, "Горметония"}}, 12, {10, 0}),
        // 15: severe headaches together with meningeal symptoms
        scoring({{9, 11, "Сочетание сильных головных болей с оболочечными симптомами"}}, 6,
                {10, 0}),
        // 16, gate: two of the three symptoms severe headache, vomiting, meningeal symptoms, with
        // consciousness preserved
        gate({{9, 11, blanks(59)},
              {8, 30, "Два из трех симптомов"},
              {9, 16, "Сильная головная боль,рвота,оболочечные симптомы"},
              {10, 29, "при сохраненом сознании"}},
             8, Flow::next, Flow::skip_next),
        // 17: hemiplegia or deep hemiparesis with consciousness preserved
        scoring({{8, 30, blanks(22)},
                 {9, 16, blanks(55)},
                 {10, 29, blanks(27)},
                 {9, 5, "Сочетание гемиплегии или глубокого гемипареза с сохраненым сознанием"}},
                15, {0, 5}),
        // 18: focal symptoms
        scoring({{8, 30, blanks(23)},
                 {9, 5, blanks(69)},
                 {10, 29, blanks(29)},
                 {9, 31, "Очаговые симптомы"}},
                11, {6, 0}),
        // 19, gate: acute pneumonia or another acute inflammatory disease
        gate({{9, 18, "О. пневмония или др. о. воспалит. заболевание"}}, 10, Flow::skip_next,
             Flow::next),
        // 20: temperature above 37.7 °C
        scoring({{9, 18, blanks(46)}, {9, 26, "Температура выше 37,7 град С"}}, 13, {3, 0}),
        // 21: sudden development of the stroke
        scoring({{9, 18, blanks(46)}, {9, 26, "Внезапное развитие инсульта" + blanks(5)}}, 11,
                {2, 0}),
        // 22, gate: focal symptoms increasing over a day or more, with consciousness preserved
        gate({{8, 14, "Нарастание очаговых симптомов в течении суток и более"},
              {9, 26, blanks(31)},
              {9, 29, "при сохраненом сознании"}},
             8, Flow::next, Flow::skip_next),
        // 23: gradual development of the stroke
        scoring({{8, 14, blanks(54)}, {9, 25, "Постепенное развитие инсульта" + blanks(2)}}, 10,
                {0, 10}),
        // 24: precursors of the stroke
        scoring({{8, 14, blanks(56)}, {9, 25, "Наличие предвестников инсульта" + blanks(2)}}, 9,
                {0, 10}),
        // 25: onset during physical or emotional strain or overheating
        scoring({{8, 29, "Возникновение инсульта"},
                 {9, 8, "во время физического или эмоционального напряжения,перегревания"}},
                12, {5, 0}),
        // 26: alcohol intake
        scoring({{8, 29, blanks(23)}, {9, 8, blanks(64)}, {9, 33, "Прием алкоголя"}}, 11, {2, 0}),
        // 27: hypertensive disease
        scoring({{9, 28, "Гипертоническая болезнь"}}, 9, {3, 0}),
        // 28: myocardial infarction or angina in the history
        scoring({{9, 20, "Инфаркт миокарда,стенокардия в анамнезе"}}, 8, {0, 4}),
        // 29: rheumatic carditis, acquired heart defect or atrial fibrillation
        scoring({{9, 10, "Ревмокардит,приобретенный порок сердца,мерцательная аритмия"}}, 5,
                {0, 10}),
        // 30: influenza, kidney disease or eclampsia
        scoring({{9, 10, blanks(60)}, {9, 25, "Грипп,болезни почек,эклампсия"}}, 7, {4, 0}),
        // 31: arterial hypotension
        scoring({{9, 25, blanks(37)}, {9, 28, "Артериальная гипотензия"}}, 6, {0, 5}),
        // 32: atherosclerosis of the cerebral vessels or myocardial dystrophy
        scoring({{9, 12, "Атеросклероз сосудов головного мозга,миокардиодистрофия"}}, 6, {0, 3}),
        // 33: onset during or right after sleep
        scoring(
            {{9, 12, blanks(56)}, {9, 14, "Возникновение инсульта во время или сразу после сна"}},
            8, {0, 5}),
        // 34: blood in the cerebrospinal fluid
        scoring({{9, 14, blanks(53)}, {9, 32, "Кровь в ликворе"}}, 7, {20, 0}),
    };
    return table;
}

// The last item's text, the legend and the last prompt with its answer.
const std::vector<ScreenWrite> kQuestionAreaBlanks{
    {9, 32, blanks(17)}, {12, 1, blanks(23)}, {14, 1, blanks(23)},
    {16, 1, blanks(31)}, {22, 2, blanks(47)},
};
constexpr FrameBox kVerdictBox{10, 24, 30, 3};

const std::vector<ScreenWrite> kHaemorrhagicVerdict{{12, 26, "ЭТО ГЕМОРРАГИЧЕСКИЙ ИНСУЛЬТ"}};
const std::vector<ScreenWrite> kIschaemicVerdict{{12, 28, "ЭТО ИШЕМИЧЕСКИЙ ИНСУЛЬТ"}};

// Items are numbered from 1; gate items have no cells.
std::size_t cell_of_item(std::size_t item) {
    return item - 1 -
           static_cast<std::size_t>(
               std::count_if(kGateItems.begin(), kGateItems.end(),
                             [item](std::size_t gate) { return gate < item; }));
}

}  // namespace

const std::vector<QuestionScreen<StrokeCells>>& stroke_items() {
    return items();
}

const std::vector<ScreenWrite>& stroke_legend() {
    return kLegend;
}

const IntroScreen& stroke_intro() {
    static const IntroScreen intro{
        .header = kHeader,
        .writes =
            {
                {6, 5, "Для работы с программой необходимо уточнить:"},
                {8, 1, "Состояние сознания,голвную боль,наличие рвоты,качество пульса,"},
                {9, 1,
                 "растройства дыхания и сесрдечно-сосудистой деятельности,наличие оболочечных"},
                {10, 1,
                 "симптомов,горметонию,очаговые симптомы ,обстоятельства возникновения инсу-"},
                {11, 1, "льта,наличие хронических сердечно-сосудистых заболеваний,кровь в ликворе"},
                {14, 2, "Итоговая эффективность программы характерезуется возможностью пра-"},
                {15, 1,
                 "вильно распознать тип инсульта на догоспитальном этапе у 72% от общего числа"},
                {16, 1, "заболеваний." + blanks(1)},
            },
        .prompt = "Для продолжения работы нажми ENTER",
    };
    return intro;
}

void show_stroke_intro(Console& console) {
    show_intro(console, stroke_intro());
}

std::vector<StoredPoints> protocol_points(const StrokeCells& cells) {
    return {{std::string(kHaemorrhagicColumn), cells.haemorrhagic},
            {std::string(kIschaemicColumn), cells.ischaemic}};
}

Outcome ask_stroke_items(Console& console, ProtocolRecorder& protocol,
                         StrokePoints& stroke_points) {
    return run_questions<StrokeCells>(console, protocol, items(),
                                      [&](std::size_t index, const StrokeCells& cells) {
                                          stroke_points[cell_of_item(index + 1)] = cells;
                                      });
}

int haemorrhagic_sum(const StrokePoints& stroke_points) {
    return std::accumulate(
        stroke_points.begin(), stroke_points.end(), 0,
        [](int sum, const StrokeCells& cells) { return sum + cells.haemorrhagic; });
}

int ischaemic_sum(const StrokePoints& stroke_points) {
    return std::accumulate(stroke_points.begin(), stroke_points.end(), 0,
                           [](int sum, const StrokeCells& cells) { return sum + cells.ischaemic; });
}

StrokeVerdict stroke_verdict(int haemorrhagic_sum, int ischaemic_sum) {
    return haemorrhagic_sum < ischaemic_sum ? StrokeVerdict::ischaemic
                                            : StrokeVerdict::haemorrhagic;
}

Step show_stroke_verdict(Console& console, ProtocolRecorder& protocol,
                         const StrokePoints& stroke_points) {
    const ResultScreen result{
        .header = std::nullopt, .writes = kQuestionAreaBlanks, .frame = kVerdictBox};
    const int haemorrhagic = haemorrhagic_sum(stroke_points);
    const int ischaemic = ischaemic_sum(stroke_points);
    const StrokeVerdict verdict = stroke_verdict(haemorrhagic, ischaemic);
    const auto& lines =
        verdict == StrokeVerdict::haemorrhagic ? kHaemorrhagicVerdict : kIschaemicVerdict;
    if (!show_result(console, result, lines)) return Step::main_menu;
    protocol.completed({{std::string(kHaemorrhagicColumn), haemorrhagic},
                        {std::string(kIschaemicColumn), ischaemic}},
                       stroke_rule(haemorrhagic, ischaemic), verdict_text(lines));
    return finish_consultation(console);
}

Step run_stroke_type(Console& console, ProtocolRecorder& protocol) {
    protocol.begin(kHeader.title);
    StrokePoints stroke_points{};
    show_stroke_intro(console);
    if (ask_stroke_items(console, protocol, stroke_points) != Outcome::completed) {
        return Step::main_menu;
    }
    return show_stroke_verdict(console, protocol, stroke_points);
}

}  // namespace veldoran
