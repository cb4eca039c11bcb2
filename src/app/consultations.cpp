// app/: the program over the core: its loop of steps, start screen, main menu, consultations.
#include "app/consultations.hpp"

#include <array>

#include "app/start_menu.hpp"
#include "consultations/compression/compression.hpp"
#include "consultations/consciousness_scale/consciousness_scale.hpp"
#include "consultations/profile/profile.hpp"
#include "consultations/stroke_type/stroke_type.hpp"

namespace veldoran {
namespace {

// The order here is the menu's numbering: run_step indexes this list with choice - 1, so moving an
// entry changes which number runs it.
constexpr std::array kConsultations{
    MenuConsultation{"Неотложная неврология (опред. профиля госпитализации)",
                     hospitalisation_profile},
    MenuConsultation{"Определение степени угнетения сознания", consciousness_scale},
    MenuConsultation{"Диагностика сдавления головного мозга", compression_check},
    MenuConsultation{"Дифф. диагностика характера мозгового инсульта", stroke_type},
};
// Six entries put the prompt on row 23 and the redraw choice at 9; a seventh would give row 25 and
// 10, past both limits.
static_assert(kConsultations.size() <= kMostConsultations, "the menu has no room for more");

}  // namespace

std::span<const MenuConsultation> consultations() {
    return kConsultations;
}

}  // namespace veldoran
