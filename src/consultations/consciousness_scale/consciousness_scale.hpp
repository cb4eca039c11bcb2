#pragma once
// Menu item 2: eye opening, motor response and verbal response points, and the state of
// consciousness their sum names.

#include "engine/consultation.hpp"

namespace veldoran {

// The three questions, the verdict drawn over the last of them.
const Consultation& consciousness_scale();

}  // namespace veldoran
