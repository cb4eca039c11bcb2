#pragma once

#include "console/console.hpp"
#include "frame/steps.hpp"

namespace veldoran {

Step run_consciousness_scale(Console& console);

}  // namespace veldoran
