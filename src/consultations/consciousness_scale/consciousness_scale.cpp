#include "consultations/consciousness_scale/consciousness_scale.hpp"

namespace veldoran {

Step run_consciousness_scale(Console&) {
    return Step::main_menu;
}

}  // namespace veldoran
