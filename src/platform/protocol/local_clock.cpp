/*
 * Reads the system clock and splits it into local calendar fields.
 */
#include "platform/protocol/local_clock.hpp"

#include <ctime>

namespace veldoran {

LocalDateTime LocalClock::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return {};
    // tm counts years from 1900 and months from 0; tm_gmtoff is in seconds, so 10800 becomes 180
    // minutes.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace veldoran
