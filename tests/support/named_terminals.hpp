#pragma once
// The terminal types the program is tested on, one a line in named_terminals.txt, which the
// end-to-end script and the README check read too: on each the program must show clean screens
// and read every key.

#include <fstream>
#include <string>
#include <vector>

namespace veldoran {

inline std::vector<std::string> named_terminals() {
    std::ifstream list(VELDORAN_NAMED_TERMINALS);
    std::vector<std::string> names;
    for (std::string name; std::getline(list, name);) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

}  // namespace veldoran
