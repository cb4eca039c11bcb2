#pragma once
// What the screen shows, as its parts in the order they are read: told by whatever draws the
// screen, for a front end that shows or speaks it as text rather than as cells.

#include <string>
#include <vector>

namespace veldoran {

struct OutlinePart {
    enum class Kind {
        title,          // the screen's title, or its subtitle
        heading,        // a question's heading
        group_heading,  // heads the options after it
        option,         // "N- text": typing N chooses it
        verdict,        // a line inside the verdict's frame
        text,           // anything else: introductions, the start screen, what stands around
    };
    Kind kind = Kind::text;
    std::string text;  // UTF-8, as the screen shows it
    int row = 0;       // where it starts on the screen
    int column = 1;
    int option = 0;  // for Kind::option, its number
    bool operator==(const OutlinePart&) const = default;
};

struct ScreenOutline {
    std::vector<OutlinePart> parts;
    std::string prompt;  // the line being asked for, as shown ("...ENTER?"); empty if none
    std::string typed;   // what has been typed after it
    bool operator==(const ScreenOutline&) const = default;
};

}  // namespace veldoran
