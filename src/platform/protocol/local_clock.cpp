#include "platform/protocol/local_clock.hpp"

#include <ctime>

namespace veldoran {

// The offset is the local fields read as UTC less the moment itself: whole seconds on every
// platform, where the page's tm_gmtoff comes from the browser's offset in minutes, which some
// JavaScript engines give without its seconds.
LocalDateTime LocalClock::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return {};
    std::tm fields = local;
    const std::time_t as_utc = ::timegm(&fields);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(as_utc - seconds)};
}

}  // namespace veldoran
