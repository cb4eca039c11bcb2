// engine/: the one consultation engine: how a consultation is defined, built, run and recorded.
#include "engine/ask.hpp"

#include <utility>

namespace veldoran {

Ask::Ask(std::vector<ScreenWrite> writes) {
    question_.writes = std::move(writes);
}

Ask& Ask::and_shows(std::span<const ScreenWrite> writes) {
    question_.writes.insert(question_.writes.end(), writes.begin(), writes.end());
    return *this;
}

Ask& Ask::scoring(std::initializer_list<int> points) {
    for (const int value : points) scoring(Points{value});
    return *this;
}

Ask& Ask::scoring(const Points& points, Flow then) {
    question_.options.push_back({points, then});
    return *this;
}

Ask& Ask::leading(Flow flow) {
    // The empty optional differs from Points{}: the answer leaves the question's stored points
    // untouched, and the protocol lists no points for it.
    question_.options.push_back({std::nullopt, flow});
    return *this;
}

Ask& Ask::otherwise(Flow flow) {
    question_.other = {std::nullopt, flow};
    return *this;
}

Ask& Ask::otherwise_as(int option) {
    // This copies the option as it is now, so call it after the options are added. Option 1 is
    // index 0; a number outside the list makes at() throw std::out_of_range.
    question_.other = question_.options.at(static_cast<std::size_t>(option - 1));
    return *this;
}

Ask& Ask::prompt_at(Position at) {
    question_.prompt = at;
    return *this;
}

Ask& Ask::named(std::string label) {
    question_.label = std::move(label);
    return *this;
}

}  // namespace veldoran
