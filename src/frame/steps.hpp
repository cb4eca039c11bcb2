#pragma once

namespace veldoran {

// The program is a loop over these steps; none of them calls another.
enum class Step {
    start_screen,
    main_menu,
    hospitalisation_profile,
    consciousness_scale,
    compression_check,
    stroke_type,
    exit_via_interpreter,
    end_program,
};

}  // namespace veldoran
