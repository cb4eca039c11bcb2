#include "consultations/stroke_type/stroke_type.hpp"

namespace veldoran {

Step run_stroke_type(Console&) {
    return Step::main_menu;
}

}  // namespace veldoran
