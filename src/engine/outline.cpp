#include "engine/outline.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace veldoran {
namespace {

using Kind = OutlinePart::Kind;

// From `first` on, in the order the parts are read on the screen. Outside the template, so that
// the program carries one sort, not one for each kind of screen.
void sort_in_reading_order(std::vector<OutlinePart>& parts, std::ptrdiff_t first) {
    std::stable_sort(parts.begin() + first, parts.end(),
                     [](const OutlinePart& a, const OutlinePart& b) {
                         return std::pair(a.row, a.column) < std::pair(b.row, b.column);
                     });
}

// The parts of `writes` that `shown` keeps, each of the kind `kind_of` gives it, in the order
// they are read on the screen (a table may write a line above the one before).
template <class KindOf, class Shown>
void add_parts(std::vector<OutlinePart>& parts, std::span<const ScreenWrite> writes, KindOf kind_of,
               Shown shown) {
    const auto first = static_cast<std::ptrdiff_t>(parts.size());
    const std::vector<Placement> placed = placements(writes);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const ScreenWrite& write = writes[i];
        if (trimmed(write.text).empty() || !shown(placed[i])) continue;
        const Kind kind = kind_of(write);
        parts.push_back({kind, write.text, placed[i].row, placed[i].column,
                         kind == Kind::option ? option_number(write.text) : 0});
    }
    sort_in_reading_order(parts, first);
}

const auto kEveryWrite = [](const Placement&) { return true; };

// Every write as a part of `kind`.
auto all_as(Kind kind) {
    return [kind](const ScreenWrite&) { return kind; };
}

// Every cell of the frame: its lines and its inside.
Cells frame_cells(const FrameBox& frame) {
    Cells cells;
    for (int row = frame.row; row <= frame.row + frame.inner_height + 1; ++row)
        cells |= cells_of(row, frame.column, frame.inner_width + 2);
    return cells;
}

// The title on the rule, and the subtitle under it if any.
std::vector<OutlinePart> header_parts(const Header& header) {
    std::vector<OutlinePart> parts{{Kind::title, std::string(header.title), 2, header.column}};
    if (!header.subtitle.empty())
        parts.push_back({Kind::title, std::string(header.subtitle), 3, header.subtitle_column});
    return parts;
}

}  // namespace

std::vector<OutlinePart> parts_of(std::span<const ScreenWrite> writes, Kind kind) {
    std::vector<OutlinePart> parts;
    add_parts(parts, writes, all_as(kind), kEveryWrite);
    return parts;
}

std::vector<OutlinePart> question_outline(const Header& header,
                                          std::span<const ScreenWrite> writes) {
    std::vector<OutlinePart> parts = header_parts(header);
    const auto kind_of = [](const ScreenWrite& write) {
        if (write.group_heading) return Kind::group_heading;
        return option_number(write.text) != 0 ? Kind::option : Kind::heading;
    };
    add_parts(parts, writes, kind_of, kEveryWrite);
    return parts;
}

std::vector<OutlinePart> text_outline(const Header& header, std::span<const ScreenWrite> writes) {
    std::vector<OutlinePart> parts = header_parts(header);
    add_parts(parts, writes, all_as(Kind::text), kEveryWrite);
    return parts;
}

std::vector<OutlinePart> verdict_outline(const Header& header, std::span<const ScreenWrite> lines,
                                         const FrameBox& frame,
                                         std::span<const ScreenWrite> around) {
    std::vector<OutlinePart> parts = header_parts(header);
    add_parts(parts, lines, all_as(Kind::verdict), kEveryWrite);
    const Cells covered = frame_cells(frame);
    const auto in_view = [&covered](const Placement& at) {
        return (cells_of(at.row, at.column, at.length) & ~covered).any();
    };
    add_parts(parts, around, all_as(Kind::text), in_view);
    return parts;
}

}  // namespace veldoran
