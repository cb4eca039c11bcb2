// Prints every character the console can show, for the page's font subset.

#include <cstdio>
#include <string>

#include "console/cp866.hpp"

int main() {
    std::string glyphs;
    for (int code = 0; code < 256; ++code)
        veldoran::append_utf8(glyphs, veldoran::cp866_to_unicode(code));
    // What a malformed text becomes.
    veldoran::append_utf8(glyphs, U'\uFFFD');
    std::puts(glyphs.c_str());  // the line end flushes emscripten's stdout
    return 0;
}
