/*
 * Draws the start screen and the main menu and turns the number typed there into the next `Step`.
 * Neither screen calls the other: each returns its step to the caller. The step tables are indexed
 * by the typed number, so their order must match the numbers printed on the screen.
 */
#include "frame/start_menu.hpp"

#include <array>

#include "frame/colours.hpp"
#include "frame/drawing.hpp"
#include "frame/question.hpp"
#include "frame/screen_write.hpp"

namespace veldoran {
namespace {

// The text from row 4 flows down one row per entry, the last numbered line landing on row 16 as
// long as none fills a whole row. Adding more than three lines would run into the closing wish on
// row 20. The numbers 1 to 6 here are a list to read, not choices.
const std::array<ScreenWrite, 15> kStartWrites{{
    {2, 36, "VELDORAN"},
    {4, 5, "Программа создана коллективом разработчиков системы."},
    {kFollows, 1, "В основе программы лежат опубликованные клинические методики оценки"},
    {kFollows, 1, "состояния больных, разработанные специалистами неотложной неврологии."},
    {kFollows, 1, "     Программа написана для врачей 'скорой помощи',участковых терапевтов,"},
    {kFollows, 1, "невропатологов и нейрохирургов,т.е. лиц,оказывающих первую неотложную"},
    {kFollows, 1, "неврологическую помощь"},
    {kFollows, 1, "     Для работы в программе необходимо знать:"},
    {kFollows, 1, "1- Время появления первых признаков заболевания и место"},
    {kFollows, 1, "2- Обстоятельства, непосредственно предшествовавшие данному заболеванию"},
    {kFollows, 1, "3- Изменения состояния с момента заболевания до обследования"},
    {kFollows, 1, "4- Лечебные меры,проводившиеся с момента заболевания до первого осмотра"},
    {kFollows, 1, "5- Хронические болезни до данного заболевания"},
    {kFollows, 1, "6- Наличие в прошлом подобных состояний"},
    {20, 33, "ЖЕЛАЮ УСПЕХА !"},
}};

constexpr std::string_view kStartPrompt =
    "Для работы в программе нажми '1',для выхода в MS DOS-'2'и введи ENTER";

// Entry 3, which the prompt does not mention, shows the start screen again.
constexpr std::array kStartSteps{Step::main_menu, Step::exit_via_interpreter, Step::start_screen};

// A major third up and a silent stretch: the chime sounds while the menu is drawn and read.
constexpr std::array<Tone, 3> kChime{{{554, 10}, {831, 8}, {25000, 8}}};

constexpr std::string_view kMenuTitle = "НЕОТЛОЖНЫЕ СОСТОЯНИЯ В НЕВРОПАТОЛОГИИ";
constexpr FrameBox kMenuBox{6, 10, 59, 12};

const std::array<ScreenWrite, 5> kMenuItems{{
    {8, 13, "1- Неотложная неврология (опред. профиля госпитализации)"},
    {10, 13, "2- Определение степени угнетения сознания"},
    {12, 13, "3- Диагностика сдавления головного мозга"},
    {14, 13, "4- Дифф. диагностика характера мозгового инсульта"},
    {16, 13, "5- Выход в MS DOS"},
}};

// Entries 1 to 5 follow `kMenuItems`; a new item has to be inserted at the same place in both.
// Entries 6 and 7 are not on the menu: 6 ends the program without the interpreter, 7 draws the
// menu again.
constexpr std::array kMenuSteps{Step::hospitalisation_profile,
                                Step::consciousness_scale,
                                Step::compression_check,
                                Step::stroke_type,
                                Step::exit_via_interpreter,
                                Step::end_program,
                                Step::main_menu};

}  // namespace

Step show_start_screen(Console& console) {
    console.clear_screen();
    console.set_colors(kLightGrey, kBlack, kBlack);
    for (const ScreenWrite& write : kStartWrites) perform(console, write);
    console.move_to(23, 2);
    const int choice = console.ask_choice(kStartPrompt);
    // A number without an entry, such as 9, goes on to the main menu.
    return dispatch_choice<Step>(choice, kStartSteps).value_or(Step::main_menu);
}

Step run_main_menu(Console& console) {
    console.clear_screen();
    console.set_colors(kLightGrey, kBlue, kBlack);
    for (const Tone& tone : kChime) console.play_tone(tone.frequency_hz, tone.duration_ticks);
    draw_title_rule(console, kMenuTitle, 23);
    draw_double_frame(console, kMenuBox);
    for (const ScreenWrite& item : kMenuItems) perform(console, item);
    // Placed relative to the box, at row 19, column 20. The items have fixed positions, so moving
    // the box means moving them by hand.
    console.move_to(kMenuBox.row + 13, kMenuBox.column + 10);
    const int choice = console.ask_choice(kQuestionPrompt);
    // Unlike on the start screen, a number without an entry, such as 9, ends the program.
    return dispatch_choice<Step>(choice, kMenuSteps).value_or(Step::end_program);
}

// Once the interpreter call returns, the program ends instead of going back to the menu.
Step exit_via_interpreter(Console& console) {
    console.run_command_interpreter("");
    return Step::end_program;
}

}  // namespace veldoran
