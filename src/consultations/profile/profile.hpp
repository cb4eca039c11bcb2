#pragma once

#include "console/console.hpp"
#include "frame/steps.hpp"

namespace veldoran {

Step run_hospitalisation_profile(Console& console);

}  // namespace veldoran
