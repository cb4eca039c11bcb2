#pragma once
// Express differentiation of the stroke type: up to 34 yes/no items feeding a haemorrhagic and
// an ischaemic column, four of them deciding whether the next item is asked.

#include <array>
#include <vector>

#include "console/console.hpp"
#include "engine/question.hpp"
#include "engine/step.hpp"

namespace veldoran {

// A scoring item's pair of cells; "yes" fills the one of its column, "no" leaves both at 0.
struct StrokeCells {
    int haemorrhagic = 0;
    int ischaemic = 0;
    bool operator==(const StrokeCells&) const = default;
};

// Both cells, named by their columns.
std::vector<StoredPoints> protocol_points(const StrokeCells& cells);

inline constexpr std::size_t kScoringItems = 30;

// The cells of one run, one pair per scoring item in the order asked; every run starts at zero.
using StrokePoints = std::array<StrokeCells, kScoringItems>;

enum class StrokeVerdict { haemorrhagic, ischaemic };

// The 34 items in the order asked; item 1 draws the header and the answer legend.
const std::vector<QuestionScreen<StrokeCells>>& stroke_items();
const std::vector<ScreenWrite>& stroke_legend();
const IntroScreen& stroke_intro();

void show_stroke_intro(Console& console);
// Asks the items with their skips, filling the cells; `main_menu` if the user left.
Outcome ask_stroke_items(Console& console, ProtocolRecorder& protocol, StrokePoints& stroke_points);

int haemorrhagic_sum(const StrokePoints& stroke_points);
int ischaemic_sum(const StrokePoints& stroke_points);
// Equal columns count as haemorrhagic.
StrokeVerdict stroke_verdict(int haemorrhagic_sum, int ischaemic_sum);
// Erases the question area of the last item and shows the verdict in a box.
Step show_stroke_verdict(Console& console, ProtocolRecorder& protocol,
                         const StrokePoints& stroke_points);

Step run_stroke_type(Console& console, ProtocolRecorder& protocol);

}  // namespace veldoran
