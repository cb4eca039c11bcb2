#pragma once
// What the console is told each screen shows, made from the tables the screen is drawn from:
// the parts in the order they are read.

#include <span>
#include <vector>

#include "console/screen_outline.hpp"
#include "engine/screen_write.hpp"
#include "screens/drawing.hpp"

namespace veldoran {

// `writes` as parts of `kind`, each where `perform` puts it; a blank write is no part.
std::vector<OutlinePart> parts_of(std::span<const ScreenWrite> writes, OutlinePart::Kind kind);

// A question below its header: its options ("N- text") by number, its group headings, and the
// rest its heading.
std::vector<OutlinePart> question_outline(const Header& header,
                                          std::span<const ScreenWrite> writes);

// Free text below a header, as introductions show it.
std::vector<OutlinePart> text_outline(const Header& header, std::span<const ScreenWrite> writes);

// A verdict in its frame, read first, then whatever of `around` the frame leaves in view (each
// write whole, as plain text: its options are no longer to be chosen).
std::vector<OutlinePart> verdict_outline(const Header& header, std::span<const ScreenWrite> lines,
                                         const FrameBox& frame,
                                         std::span<const ScreenWrite> around);

}  // namespace veldoran
