// consultations/stroke_type/: the express diagnosis of the type of stroke.
#include "consultations/stroke_type/stroke_type.hpp"

#include <array>
#include <utility>

#include "engine/ask.hpp"

namespace veldoran {
namespace {

const auto kHaemorrhagicVerdict =
    std::to_array<ScreenWrite>({{12, 26, "ЭТО ГЕМОРРАГИЧЕСКИЙ ИНСУЛЬТ"}});
const auto kIschaemicVerdict = std::to_array<ScreenWrite>({{12, 28, "ЭТО ИШЕМИЧЕСКИЙ ИНСУЛЬТ"}});

// Equal columns count as haemorrhagic.
Verdict stroke_verdict(std::span<const int> totals) {
    const int haemorrhagic = totals[0];
    const int ischaemic = totals[1];
    if (haemorrhagic > ischaemic) return {kHaemorrhagicVerdict, "больше геморрагическая"};
    if (ischaemic > haemorrhagic) return {kIschaemicVerdict, "больше ишемическая"};
    return {kHaemorrhagicVerdict, "равны, что засчитывается как геморрагический"};
}

// The answer legend that every item shows below its own text.
const auto kLegend = std::to_array<ScreenWrite>({
    {12, 1, "1- Есть"},
    {14, 1, "2- Нет"},
    {16, 1, "3- Выход в меню"},
});

// 1 is "yes", 2 "no", 3 leaves; any other number counts as "yes". `yes` holds the
// haemorrhagic and the ischaemic points.
Ask scoring(std::vector<ScreenWrite> writes, const Points& yes) {
    Ask item(std::move(writes));
    item.and_shows(kLegend).scoring(yes).scoring(Points{}).leading(Flow::main_menu).otherwise_as(1);
    return item;
}

// Any number other than 1, 2 and 3 goes on to the next item, whichever answer skips it.
Ask gate(std::vector<ScreenWrite> writes, Flow on_yes, Flow on_no) {
    Ask item(std::move(writes));
    item.and_shows(kLegend)
        .leading(on_yes)
        .leading(on_no)
        .leading(Flow::main_menu)
        .otherwise(Flow::next);
    return item;
}

Consultation definition() {
    return {
        .header = {"ЭКСПРЕСС-ДИАГНОСТИКА ХАРАКТЕРА МОЗГОВОГО ИНСУЛЬТА", 16},
        .columns = {"геморрагический", "ишемический"},
        .intro =
            IntroScreen{
                .writes =
                    {
                        {6, 5, "Для работы с программой необходимо уточнить:"},
                        {8, 1, "Состояние сознания,голвную боль,наличие рвоты,качество пульса,"},
                        {9, 1,
                         "растройства дыхания и сесрдечно-сосудистой деятельности,наличие "
                         "оболочечных"},
                        {10, 1,
                         "симптомов,горметонию,очаговые симптомы ,обстоятельства возникновения "
                         "инсу-"},
                        {11, 1,
                         "льта,наличие хронических сердечно-сосудистых заболеваний,кровь в "
                         "ликворе"},
                        {14, 2,
                         "Итоговая эффективность программы характерезуется возможностью пра-"},
                        {15, 1,
                         "вильно распознать тип инсульта на догоспитальном этапе у 72% от общего "
                         "числа"},
                        {16, 1, "заболеваний."},
                    },
                .prompt = "Для продолжения работы нажми ENTER",
            },
        .questions =
            {
                // 1: consciousness preserved, or disturbed for less than a day
                scoring({{9, 20, "Сознание сохранено;расстроено менее суток"}}, {0, 3}),
                // 2: sopor or coma
                scoring({{9, 33, "Сопор или кома"}}, {2, 0}),
                // 3: severe headache
                scoring({{9, 30, "Сильная головная боль"}}, {5, 0}),
                // 4: headache weak, moderate or absent
                scoring({{9, 18, "Головная боль слабая,умеренная,отсутствует"}}, {0, 5}),
                // 5: hyperaemia of the facial skin
                scoring({{9, 31, "Гиперемия кожи лица"}}, {2, 0}),
                // 6: purple-cyanotic colour of the facial skin
                scoring({{9, 23, "Багрово-синюшная окраска кожи лица"}}, {3, 0}),
                // 7: vomiting
                scoring({{9, 37, "Рвота"}}, {5, 0}),
                // 8: tense pulse
                scoring({{9, 33, "Пульс напряжен"}}, {3, 0}),
                // 9: weakened pulse
                scoring({{9, 33, "Пульс ослаблен"}}, {0, 3}),
                // 10: breathing disorder
                scoring({{9, 30, "Растройство дыхания"}}, {2, 0}),
                // 11, gate: hypertensive disease stage 3, heart defect or other chronic cardiac
                // pathology
                gate({{9, 3,
                       "Гипертоническая б-нь 3 ст.,порок сердца,др. хронич. кардиологич. "
                       "патология"}},
                     Flow::skip_next, Flow::next),
                // 12: disorder of cardiovascular activity
                scoring({{9, 18, "Растройство сердечно-сосудистой деятельности"}}, {3, 0}),
                // 13: meningeal symptoms
                scoring({{9, 30, "Оболочечные симптомы"}}, {10, 0}),
                // 14: hormetonia
                scoring({{9, 35, "Горметония"}}, {10, 0}),
                // 15: severe headaches together with meningeal symptoms
                scoring({{9, 11, "Сочетание сильных головных болей с оболочечными симптомами"}},
                        {10, 0}),
                // 16, gate: two of the three symptoms severe headache, vomiting, meningeal
                // symptoms, with consciousness preserved
                gate({{8, 30, "Два из трех симптомов"},
                      {9, 16, "Сильная головная боль,рвота,оболочечные симптомы"},
                      {10, 29, "при сохраненом сознании"}},
                     Flow::next, Flow::skip_next),
                // 17: hemiplegia or deep hemiparesis with consciousness preserved
                scoring({{9, 5,
                          "Сочетание гемиплегии или глубокого гемипареза с сохраненым сознанием"}},
                        {0, 5}),
                // 18: focal symptoms
                scoring({{9, 31, "Очаговые симптомы"}}, {6, 0}),
                // 19, gate: acute pneumonia or another acute inflammatory disease
                gate({{9, 18, "О. пневмония или др. о. воспалит. заболевание"}}, Flow::skip_next,
                     Flow::next),
                // 20: temperature above 37.7 °C
                scoring({{9, 26, "Температура выше 37,7 град С"}}, {3, 0}),
                // 21: sudden development of the stroke
                scoring({{9, 26, "Внезапное развитие инсульта"}}, {2, 0}),
                // 22, gate: focal symptoms increasing over a day or more, with consciousness
                // preserved
                gate({{8, 14, "Нарастание очаговых симптомов в течении суток и более"},
                      {9, 29, "при сохраненом сознании"}},
                     Flow::next, Flow::skip_next),
                // 23: gradual development of the stroke
                scoring({{9, 25, "Постепенное развитие инсульта"}}, {0, 10}),
                // 24: precursors of the stroke
                scoring({{9, 25, "Наличие предвестников инсульта"}}, {0, 10}),
                // 25: onset during physical or emotional strain or overheating
                scoring({{8, 29, "Возникновение инсульта"},
                         {9, 8, "во время физического или эмоционального напряжения,перегревания"}},
                        {5, 0}),
                // 26: alcohol intake
                scoring({{9, 33, "Прием алкоголя"}}, {2, 0}),
                // 27: hypertensive disease
                scoring({{9, 28, "Гипертоническая болезнь"}}, {3, 0}),
                // 28: myocardial infarction or angina in the history
                scoring({{9, 20, "Инфаркт миокарда,стенокардия в анамнезе"}}, {0, 4}),
                // 29: rheumatic carditis, acquired heart defect or atrial fibrillation
                scoring({{9, 10, "Ревмокардит,приобретенный порок сердца,мерцательная аритмия"}},
                        {0, 10}),
                // 30: influenza, kidney disease or eclampsia
                scoring({{9, 25, "Грипп,болезни почек,эклампсия"}}, {4, 0}),
                // 31: arterial hypotension
                scoring({{9, 28, "Артериальная гипотензия"}}, {0, 5}),
                // 32: atherosclerosis of the cerebral vessels or myocardial dystrophy
                scoring({{9, 12, "Атеросклероз сосудов головного мозга,миокардиодистрофия"}},
                        {0, 3}),
                // 33: onset during or right after sleep
                scoring({{9, 14, "Возникновение инсульта во время или сразу после сна"}}, {0, 5}),
                // 34: blood in the cerebrospinal fluid
                scoring({{9, 32, "Кровь в ликворе"}}, {20, 0}),
            },
        .result = {ResultScreen::Ground::header_only, {10, 24, 30, 3}, 48},
        .verdict = stroke_verdict,
    };
}

}  // namespace

const Consultation& stroke_type() {
    return built_once<definition>();
}

}  // namespace veldoran
