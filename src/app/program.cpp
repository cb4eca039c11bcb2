#include "app/program.hpp"

#include "app/consultations.hpp"
#include "app/start_menu.hpp"

namespace veldoran {
namespace {

Step run_step(Console& console, ProtocolRecorder& protocol, Step step) {
    switch (step.kind) {
        case Step::Kind::start_screen:
            return show_start_screen(console);
        case Step::Kind::main_menu:
            return run_main_menu(console);
        case Step::Kind::consultation:
            return consultations()[step.consultation].run(console, protocol);
        case Step::Kind::exit_via_interpreter:
            return exit_via_interpreter(console);
        case Step::Kind::end_program:
            break;
    }
    console.end_program();
}

}  // namespace

void run_program(Console& console, ProtocolRecorder& protocol) {
    try {
        // Every step returns the next one, so the stack stays flat however long the session runs.
        for (Step step = Step::start_screen;;) step = run_step(console, protocol, step);
    } catch (...) {
        // However the program ends, a consultation cut off keeps its answers in the protocol.
        protocol.program_ended();
        throw;
    }
}

void run_program(Console& console) {
    ProtocolRecorder no_protocol;
    run_program(console, no_protocol);
}

}  // namespace veldoran
