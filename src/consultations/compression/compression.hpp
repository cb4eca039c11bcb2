#pragma once

#include "console/console.hpp"
#include "frame/steps.hpp"

namespace veldoran {

Step run_compression_check(Console& console);

}  // namespace veldoran
