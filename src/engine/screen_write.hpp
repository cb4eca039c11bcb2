#pragma once
// Fixed screen content as data: texts at positions, or following the previous write.

#include <string>
#include <string_view>

#include "console/console.hpp"

namespace veldoran {

inline constexpr int kFollows =
    0;  // a write's row when it starts on the row below the previous one

struct ScreenWrite {
    int row = kFollows;
    int column = 1;
    std::string text;  // UTF-8; each character is one cell
};

// `count` blanks, as a text.
inline std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

// Places the cursor (unless the write follows the previous one), writes, ends the line.
void perform(Console& console, const ScreenWrite& write);

}  // namespace veldoran
