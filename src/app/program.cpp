#include "app/program.hpp"

#include <exception>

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
            return run_consultation(console, protocol,
                                    consultations()[step.consultation].definition());
        case Step::Kind::exit_via_interpreter:
            return exit_via_interpreter(console);
        case Step::Kind::end_program:
            break;
    }
    console.end_program();
    return Step::end_program;
}

}  // namespace

ProgramEnd run_program(Console& console, ProtocolRecorder& protocol) {
    ProgramEnd end;
    try {
        // Every step returns the next one, so the stack stays flat however long the session runs.
        for (Step step = Step::start_screen; !console.ended();) {
            step = run_step(console, protocol, step);
        }
        end = *console.ended();
    } catch (const std::exception& error) {
        end = {kInternalFailureStatus, 0, error.what()};
    }
    // However the program ended, a consultation cut off keeps its answers in the protocol.
    protocol.program_ended();
    return end;
}

ProgramEnd run_program(Console& console) {
    ProtocolRecorder no_protocol;
    return run_program(console, no_protocol);
}

}  // namespace veldoran
