#pragma once
// The one way to build a question of a consultation: its writes, then its options in the order
// they are numbered, then what any other choice does (unless said: nothing stored, on to the
// next question).
//
//     Ask({{7, 32, "ОТКРЫВАНИЕ ГЛАЗ"}, {9, 1, "1- Спонтанное открывание"}, ...})
//         .scoring({4, 3, 2, 1})    // options 1-4 store their points and go on
//         .leading(Flow::restart)   // option 5, not shown, starts again
//         .otherwise_as(1)          // any other choice counts as option 1

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/consultation.hpp"

namespace veldoran {

class Ask {
  public:
    explicit Ask(std::vector<ScreenWrite> writes);

    // More writes: lines that the question before shows too and this one keeps.
    Ask& and_shows(std::span<const ScreenWrite> writes);
    // One option a value, each storing it in the first column and going on.
    Ask& scoring(std::initializer_list<int> points);
    // One option storing `points`, a value in each column, and going on (or leading by `then`).
    Ask& scoring(const Points& points, Flow then = Flow::next);
    // One option that stores nothing and leads by `flow`.
    Ask& leading(Flow flow);
    // Any other choice stores nothing and leads by `flow`.
    Ask& otherwise(Flow flow);
    // Any other choice counts as option `option`, which must be there already.
    Ask& otherwise_as(int option);
    // The prompt elsewhere than row 22, column 2.
    Ask& prompt_at(Position at);
    // The protocol's name for a question whose writes hold no heading.
    Ask& named(std::string label);

    operator QuestionScreen() const { return question_; }  // NOLINT: built in place in a list

  private:
    QuestionScreen question_;
};

}  // namespace veldoran
