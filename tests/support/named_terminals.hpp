#pragma once
// The terminal types the README names: the program must show clean screens and read every key
// on each.

#include <array>

namespace veldoran {

inline constexpr std::array<const char*, 10> kNamedTerminals{
    "vt100",  "vt102",           "vt220",         "xterm", "xterm-256color",
    "screen", "screen-256color", "tmux-256color", "linux", "rxvt-unicode-256color"};

}  // namespace veldoran
