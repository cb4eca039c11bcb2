#pragma once
// The screen's outline as the page reads it: one JSON object, {"parts": [{"kind", "text", "row",
// "column", "option"}...], "prompt", "typed"}, the kinds by their names in the outline.

#include <string>

#include "console/screen_outline.hpp"

namespace veldoran::page {

std::string outline_json(const ScreenOutline& outline);

}  // namespace veldoran::page
