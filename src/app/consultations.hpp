#pragma once
// The one list of consultations: it fills the main menu and dispatches its choices.

#include <span>
#include <string_view>

#include "console/console.hpp"
#include "engine/step.hpp"
#include "protocol/recorder.hpp"

namespace veldoran {

struct Consultation {
    std::string_view menu_label;  // shown after its number, "N- "
    Step (*run)(Console& console, ProtocolRecorder& protocol);
};

// In menu order: item N runs entry N-1.
std::span<const Consultation> consultations();

}  // namespace veldoran
