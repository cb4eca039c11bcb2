#pragma once
// Express check for compression of the brain: 21 questions with signed points, three verdicts.

#include "engine/consultation.hpp"

namespace veldoran {

// Introduction, 21 questions (an answer that is not an option leaves), the verdict on a fresh
// screen.
const Consultation& compression_check();

}  // namespace veldoran
