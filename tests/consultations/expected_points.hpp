#pragma once
// The points of every option of every consultation, written out from the questionnaires
// themselves and kept apart from the program's tables, so a mistyped point fails a test.

#include <array>
#include <string_view>
#include <vector>

namespace veldoran::testing::expected {

// Per question, the points of options 1, 2, ... in the order the options are shown.
using OptionPoints = std::vector<std::vector<int>>;

inline const OptionPoints kProfilePoints{
    {30, 24, 18, 12, 6, 0},
    {0, 3, 6, 9, 12, 15},
    {30, 25, 20, 15, 10, 5, 0},
    {2, 4, 6, 8, 10, 12, 14, 16, 18, 0},
    {9, 6, 3, 0},
    {0, 3, 6, 9, 12},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
    {0, 3, 6, 9, 12},
};
inline constexpr int kNeurosurgeryFrom = 62;

inline const OptionPoints kConsciousnessPoints{
    {4, 3, 2, 1},
    {6, 5, 4, 3, 2, 1},
    {5, 4, 3, 2, 1},
};

// The consciousness scale's verdicts, lowest band first: the lowest total of each band, and
// the verdict's line in the frame's middle row from `column` on.
struct ScaleBand {
    int lowest;
    std::string_view verdict;
    int column;
};
inline constexpr std::array<ScaleBand, 5> kConsciousnessBands{{
    {3, "ЭТО СМЕРТЬ МОЗГА", 32},
    {4, "ЭТО КОМА", 36},
    {9, "ЭТО СОПОР", 35},
    {13, "ЭТО ОГЛУШЕНИЕ", 33},
    {15, "ЭТО ЯСНОЕ СОЗНАНИЕ", 31},
}};

// The band of a total from 3 to 15.
inline const ScaleBand& consciousness_band(int total) {
    const ScaleBand* band = &kConsciousnessBands.front();
    for (const ScaleBand& candidate : kConsciousnessBands) {
        if (candidate.lowest <= total) band = &candidate;
    }
    return *band;
}

inline const OptionPoints kCompressionPoints{
    {1, 3, -3, -1},
    {2, -1, -8, 0},
    {-7, 0},
    {3, 0, -2, -5, -8},
    {1, -2},
    {1, -10},
    {1, -2, -9},
    {-6, -3, -10},
    {0, -2, 3, 1, -6, -3, -3},
    {-9, 0},
    {1, -5, -4, 2, -7, -2, 4},
    {3, 0, 0, -1, -6, -2, 0},
    {-2, -3, -5, 0},
    {1, -6, -5},
    {0, -6, -3, -10},
    {-7, 0},
    {-4, 0},
    {-2, -3, 0},
    {-6, -1, 1, 3},
    {-3, -7, 0},
    {-1, -6, 0},
};
// Totals below the first are compression, above the second no compression.
inline constexpr int kCompressionBelow = -13;
inline constexpr int kNoCompressionAbove = 13;

// A stroke item's "yes" points in each column; a gate has none and skips the next item when
// answered with `gate_skips_on`.
struct StrokeItem {
    int haemorrhagic;
    int ischaemic;
    int gate_skips_on;  // 0 for scoring items
};

inline constexpr std::array<StrokeItem, 34> kStrokeItems{{
    {0, 3, 0},  {2, 0, 0},  {5, 0, 0},  {0, 5, 0}, {2, 0, 0}, {3, 0, 0},  {5, 0, 0},
    {3, 0, 0},  {0, 3, 0},  {2, 0, 0},  {0, 0, 1}, {3, 0, 0}, {10, 0, 0}, {10, 0, 0},
    {10, 0, 0}, {0, 0, 2},  {0, 5, 0},  {6, 0, 0}, {0, 0, 1}, {3, 0, 0},  {2, 0, 0},
    {0, 0, 2},  {0, 10, 0}, {0, 10, 0}, {5, 0, 0}, {2, 0, 0}, {3, 0, 0},  {0, 4, 0},
    {0, 10, 0}, {4, 0, 0},  {0, 5, 0},  {0, 3, 0}, {0, 5, 0}, {20, 0, 0},
}};

inline constexpr bool is_gate(const StrokeItem& item) {
    return item.gate_skips_on != 0;
}

}  // namespace veldoran::testing::expected
