#include "consultations/profile/profile.hpp"

namespace veldoran {

Step run_hospitalisation_profile(Console&) {
    return Step::main_menu;
}

}  // namespace veldoran
