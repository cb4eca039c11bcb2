/*
 * Passes the protocol to the page, the opening as a bare call and each block as UTF-8 text that
 * ends at its first null character.
 */
#include "browser/page_protocol.hpp"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, page_protocol_opened, (), { Module.veldoranPage.protocolOpened(); });
EM_JS(void, page_protocol_block, (const char* block), {
    Module.veldoranPage.protocol(UTF8ToString(block));
});
// clang-format on

namespace veldoran {

void PageProtocol::opened() {
    page_protocol_opened();
}

void PageProtocol::deliver(const std::string& block) {
    page_protocol_block(block.c_str());
}

}  // namespace veldoran
