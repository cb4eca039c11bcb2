#pragma once

#include "console/console.hpp"
#include "frame/steps.hpp"

namespace veldoran {

Step run_stroke_type(Console& console);

}  // namespace veldoran
