#pragma once

#include <cstddef>

namespace veldoran {

// The program is a loop over these steps; none of them calls another.
struct Step {
    enum class Kind {
        start_screen,
        main_menu,
        consultation,
        exit_via_interpreter,
        end_program,
    };

    Kind kind = Kind::start_screen;
    std::size_t consultation = 0;  // for Kind::consultation: its place in the menu, from 0

    static constexpr Step consultation_at(std::size_t index) { return {Kind::consultation, index}; }
    bool operator==(const Step&) const = default;

    static const Step start_screen;
    static const Step main_menu;
    static const Step exit_via_interpreter;
    static const Step end_program;
};

inline constexpr Step Step::start_screen{Step::Kind::start_screen};
inline constexpr Step Step::main_menu{Step::Kind::main_menu};
inline constexpr Step Step::exit_via_interpreter{Step::Kind::exit_via_interpreter};
inline constexpr Step Step::end_program{Step::Kind::end_program};

}  // namespace veldoran
