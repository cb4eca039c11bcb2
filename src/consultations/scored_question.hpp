// consultations/: the consultations as data, a folder each, and a question shape they share.
#pragma once
// The question shape of the two scored consultations: every shown option stores its points and
// goes on, one more entry that the screen does not show redraws the question or starts again,
// and any other choice counts as option 1.

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/ask.hpp"

namespace veldoran {

inline Ask scored_question(std::vector<ScreenWrite> writes,
                           std::initializer_list<int> option_points, Flow hidden_answer) {
    Ask question(std::move(writes));
    question.scoring(option_points).leading(hidden_answer).otherwise_as(1);
    return question;
}

}  // namespace veldoran
