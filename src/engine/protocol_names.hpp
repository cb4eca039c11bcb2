#pragma once
// How the protocol names what a consultation showed: the consultation, a question, an option
// and a verdict, each taken from the texts on its screen so the record cannot drift from them.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/screen_write.hpp"
#include "screens/drawing.hpp"

namespace veldoran {

// The header's title and subtitle on one line.
std::string record_title(const Header& header);

// A question's `label` where it has one; otherwise every write that is neither an option nor a
// group heading.
std::string question_heading(std::string_view label, std::span<const ScreenWrite> writes);

// The line "N- text" of option `option` without "N- ", after the group heading it stands under,
// if any ("Выраженые нарушения: Анизокория").
std::optional<std::string> option_text(std::span<const ScreenWrite> writes, int option);

// Every non-blank line of a verdict, trimmed, on one line.
std::string verdict_text(std::span<const ScreenWrite> lines);

}  // namespace veldoran
