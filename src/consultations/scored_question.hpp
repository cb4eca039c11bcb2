#pragma once
// The question shape of the two scored consultations: every shown option stores its points and
// goes on, one more entry that the screen does not show redraws the question or starts again,
// and any other choice counts as option 1.

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/consultation.hpp"

namespace veldoran {

inline QuestionScreen scored_question(std::vector<ScreenWrite> writes,
                                      std::initializer_list<int> option_points, Flow hidden_answer,
                                      bool clears = false) {
    QuestionScreen screen;
    screen.clears = clears;
    screen.writes = std::move(writes);
    for (const int points : option_points) screen.options.push_back({Points{points}, Flow::next});
    screen.other = screen.options.front();
    screen.options.push_back({std::nullopt, hidden_answer});
    return screen;
}

}  // namespace veldoran
