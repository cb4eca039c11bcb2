#pragma once
// The one list of consultations: it fills the main menu and dispatches its choices.

#include <span>
#include <string_view>

#include "engine/consultation.hpp"

namespace veldoran {

struct MenuConsultation {
    std::string_view menu_label;          // shown after its number, "N- "
    const Consultation& (*definition)();  // built at its first use
};

// In menu order: item N runs entry N-1.
std::span<const MenuConsultation> consultations();

}  // namespace veldoran
