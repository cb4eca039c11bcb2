#include "app/start_menu.hpp"

#include <array>
#include <string>

#include "app/consultations.hpp"
#include "engine/consultation.hpp"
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

constexpr std::array kStartSteps{Step::main_menu, Step::exit_via_interpreter, Step::start_screen};

// A major third up and a silent stretch: the chime sounds while the menu is drawn and read.
constexpr auto kChime = std::to_array<Tone>({{554, 10}, {831, 8}, {25000, 8}});

constexpr std::string_view kMenuTitle = "НЕОТЛОЖНЫЕ СОСТОЯНИЯ В НЕВРОПАТОЛОГИИ";
constexpr FrameBox kMenuBox{6, 10, 59, 12};

constexpr int kFirstItemRow = 8;
constexpr int kItemColumn = 13;
constexpr std::string_view kInterpreterItem = "Выход в MS DOS";

// The consultations' items, then the way out through the interpreter, each two rows below the
// one before.
void draw_menu_items(Console& console) {
    const std::span<const MenuConsultation> items = consultations();
    for (std::size_t index = 0; index <= items.size(); ++index) {
        const std::string_view label =
            index < items.size() ? items[index].menu_label : kInterpreterItem;
        const int row = kFirstItemRow + 2 * static_cast<int>(index);
        perform(console, {row, kItemColumn, std::to_string(index + 1) + "- " + std::string(label)});
    }
}

// A choice the menu does not show draws it again; its number is the screen's, whatever the
// list above holds.
constexpr int kMenuAgainChoice = 7;

// Item N runs the Nth consultation and the item after them the interpreter; any other choice
// ends the program.
Step menu_step(int choice) {
    const std::size_t count = consultations().size();
    if (choice == kMenuAgainChoice) return Step::main_menu;
    if (choice < 1 || static_cast<std::size_t>(choice) > count + 1) return Step::end_program;
    const auto index = static_cast<std::size_t>(choice - 1);
    return index < count ? Step::consultation_at(index) : Step::exit_via_interpreter;
}

}  // namespace

Step show_start_screen(Console& console) {
    console.clear_screen();
    console.set_colors(kLightGrey, kBlack, kBlack);
    for (const ScreenWrite& write : kStartWrites) perform(console, write);
    console.move_to(23, 2);
    const int choice = console.ask_choice(kStartPrompt);
    return dispatch_choice<Step>(choice, kStartSteps).value_or(Step::main_menu);
}

Step run_main_menu(Console& console) {
    console.clear_screen();
    console.set_colors(kLightGrey, kBlue, kBlack);
    for (const Tone& tone : kChime) console.play_tone(tone.frequency_hz, tone.duration_ticks);
    draw_title_rule(console, kMenuTitle, 23);
    draw_double_frame(console, kMenuBox);
    draw_menu_items(console);
    console.move_to(kMenuBox.row + 13, kMenuBox.column + 10);
    const int choice = console.ask_choice(kQuestionPrompt);
    return menu_step(choice);
}

Step exit_via_interpreter(Console& console) {
    console.run_command_interpreter("");
    return Step::end_program;
}

}  // namespace veldoran
