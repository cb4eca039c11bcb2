#include "engine/screen_write.hpp"

#include "console/cp866.hpp"

namespace veldoran {

void perform(Console& console, const ScreenWrite& write) {
    if (write.row != kFollows) console.move_to(write.row, write.column);
    console.print_line({decode_utf8(write.text)});
}

}  // namespace veldoran
