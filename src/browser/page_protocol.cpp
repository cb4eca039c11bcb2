#include "browser/page_protocol.hpp"

#include <emscripten/emscripten.h>

#include <ctime>

// clang-format off
EM_JS(void, page_protocol_block, (const char* block), {
    Module.veldoranPage.protocol(UTF8ToString(block));
});
// clang-format on

namespace veldoran {

LocalDateTime PageClock::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

void PageProtocol::deliver(const std::string& block) {
    page_protocol_block(block.c_str());
}

}  // namespace veldoran
