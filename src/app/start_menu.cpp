/*
 * Draws the start screen and the main menu, and turns the number typed on each into the next Step
 * for the program's loop. Both clear the screen, draw, describe the outline and then block in
 * ask_choice, in that order, because clearing also empties the outline. The menu's rows, prompt
 * and special choices come from menu_layout, so they follow the number of consultations. If the
 * console ends during a question, the Step returned here is not run, since the loop checks for the
 * end first.
 */
#include "app/start_menu.hpp"

#include <array>
#include <string>

#include "app/consultations.hpp"
#include "engine/consultation.hpp"
#include "engine/outline.hpp"
#include "engine/screen_write.hpp"
#include "screens/colours.hpp"
#include "screens/drawing.hpp"

namespace veldoran {
namespace {

const auto kStartWrites = std::to_array<ScreenWrite>({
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
});

constexpr std::string_view kStartPrompt =
    "Для работы в программе нажми '1',для выхода в MS DOS-'2'и введи ENTER";

// In the order of the choices: 1 and 2 as the prompt offers them, then 3, which the prompt leaves
// out, to draw the start screen again.
constexpr std::array kStartSteps{Step::main_menu, Step::exit_via_interpreter, Step::start_screen};

// A major third up and a silent stretch: the chime sounds while the menu is drawn and read.
constexpr auto kChime = std::to_array<Tone>({{554, 10}, {831, 8}, {25000, 8}});

constexpr std::string_view kMenuTitle = "НЕОТЛОЖНЫЕ СОСТОЯНИЯ В НЕВРОПАТОЛОГИИ";
constexpr int kMenuTitleColumn = 23;

constexpr int kItemColumn = 13;
constexpr std::string_view kInterpreterItem = "Выход в MS DOS";

// The consultations' items, then the way out through the interpreter, each two rows below the
// one before.
std::vector<ScreenWrite> menu_items() {
    const std::span<const MenuConsultation> items = consultations();
    std::vector<ScreenWrite> writes;
    // Runs one index past the consultations, and that extra pass writes the interpreter's item.
    // With four consultations the items stand on rows 8, 10, 12 and 14, and "5- " on row 16.
    for (std::size_t index = 0; index <= items.size(); ++index) {
        const std::string_view label =
            index < items.size() ? items[index].menu_label : kInterpreterItem;
        const int row = kFirstMenuItemRow + 2 * static_cast<int>(index);
        writes.push_back({row, kItemColumn, std::to_string(index + 1) + "- " + std::string(label)});
    }
    return writes;
}

// Item N runs the Nth consultation, the item after them the interpreter, the choice that the
// menu does not show draws it again; any other choice ends the program.
Step menu_step(const MenuLayout& menu, int choice) {
    // Tested before the range check below, which would otherwise end the program, as this choice
    // lies above interpreter_choice. With four consultations 5 is the interpreter, 6 ends the
    // program, 7 draws the menu again, and 0 or 8 ends it.
    if (choice == menu.again_choice) return Step::main_menu;
    if (choice == menu.interpreter_choice) return Step::exit_via_interpreter;
    if (choice < 1 || choice > menu.interpreter_choice) return Step::end_program;
    return Step::consultation_at(static_cast<std::size_t>(choice - 1));
}

}  // namespace

Step show_start_screen(Console& console) {
    console.clear_screen();
    console.set_colors(kLightGrey, kBlack, kBlack);
    perform_all(console, kStartWrites);
    // The list on it says what to have at hand: nothing there is chosen.
    std::vector<OutlinePart> parts = parts_of(kStartWrites, OutlinePart::Kind::text);
    // front() needs at least one part; the fixed list of writes opens with the program's name,
    // which becomes the title.
    parts.front().kind = OutlinePart::Kind::title;
    console.describe(std::move(parts));
    console.move_to(23, 2);
    const int choice = console.ask_choice(kStartPrompt);
    // A choice without an entry in kStartSteps goes on to the main menu.
    return dispatch_choice<Step>(choice, kStartSteps).value_or(Step::main_menu);
}

Step run_main_menu(Console& console) {
    // Clearing comes before set_colors, so the blank cells keep the colours in force until now;
    // swapping the two calls would fill the whole screen with blue.
    console.clear_screen();
    console.set_colors(kLightGrey, kBlue, kBlack);
    for (const Tone& tone : kChime) console.play_tone(tone.frequency_hz, tone.duration_ticks);
    const MenuLayout menu = menu_layout(consultations().size());
    draw_title_rule(console, kMenuTitle, kMenuTitleColumn);
    draw_double_frame(console, menu.frame);
    const std::vector<ScreenWrite> items = menu_items();
    perform_all(console, items);
    console.describe(question_outline({kMenuTitle, kMenuTitleColumn}, items));
    // With four consultations the frame starts on row 6 with 12 inner rows, so the prompt stands
    // on row 19, column 20.
    console.move_to(menu.prompt_row, menu.frame.column + 10);
    const int choice = console.ask_choice(kQuestionPrompt);
    return menu_step(menu, choice);
}

Step exit_via_interpreter(Console& console) {
    // An empty command adds no "-c", so the interpreter is started with no arguments.
    console.run_command_interpreter("");
    return Step::end_program;
}

}  // namespace veldoran
