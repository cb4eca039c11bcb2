#include "platform/protocol/local_clock.hpp"

#include <ctime>

namespace veldoran {

// The offset is taken as the difference between the local fields read as UTC and the moment
// itself: whole seconds on every platform, where the page's tm_gmtoff comes from a fraction of
// minutes and may fall a second short.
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
