#pragma once
// Menu item 2: eye opening, motor response and verbal response points, and the state of
// consciousness their sum names.

#include <span>

#include "console/console.hpp"
#include "engine/question.hpp"
#include "engine/step.hpp"

namespace veldoran {

// Eye opening, motor response, verbal response, in the order they are asked.
std::span<const QuestionScreen<int>> consciousness_questions();

// Header, the three questions, the verdict drawn over the last of them; ends at the main menu.
Step run_consciousness_scale(Console& console, ProtocolRecorder& protocol);

}  // namespace veldoran
