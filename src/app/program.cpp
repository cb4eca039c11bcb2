#include "app/program.hpp"

#include "consultations/compression/compression.hpp"
#include "consultations/consciousness_scale/consciousness_scale.hpp"
#include "consultations/profile/profile.hpp"
#include "consultations/stroke_type/stroke_type.hpp"
#include "frame/start_menu.hpp"

namespace veldoran {
namespace {

Step run_step(Console& console, Step step) {
    switch (step) {
        case Step::start_screen:
            return show_start_screen(console);
        case Step::main_menu:
            return run_main_menu(console);
        case Step::hospitalisation_profile:
            return run_hospitalisation_profile(console);
        case Step::consciousness_scale:
            return run_consciousness_scale(console);
        case Step::compression_check:
            return run_compression_check(console);
        case Step::stroke_type:
            return run_stroke_type(console);
        case Step::exit_via_interpreter:
            return exit_via_interpreter(console);
        case Step::end_program:
            break;
    }
    console.end_program();
}

}  // namespace

void run_program(Console& console) {
    // Every step returns the next one, so the stack stays flat however long the session runs.
    for (Step step = Step::start_screen;;) step = run_step(console, step);
}

}  // namespace veldoran
