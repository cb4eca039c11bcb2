#include "platform/protocol/local_clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace veldoran {
namespace {

// TZ for one test; the zones are POSIX rules, so no time zone database is needed.
class Zone {
  public:
    explicit Zone(const char* rule) {
        if (const char* before = std::getenv("TZ")) saved_ = before;
        setenv("TZ", rule, 1);
        tzset();
    }
    ~Zone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> saved_;
};

// What the protocol must say at `moment` in a zone `offset_seconds` east of UTC.
LocalDateTime expected_at(std::time_t moment, int offset_seconds) {
    const std::time_t shifted = moment + offset_seconds;
    std::tm utc{};
    gmtime_r(&shifted, &utc);
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,   utc.tm_hour,
            utc.tm_min,         utc.tm_sec,     offset_seconds};
}

bool same(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second &&
           a.utc_offset_seconds == b.utc_offset_seconds;
}

// The clock against the system's at the same moment: day, month, year, time and offset, in
// zones east and west of UTC, with and without minutes or seconds in the offset.
TEST(LocalClock, IsTheSystemClockInTheLocalZoneWithItsOffset) {
    struct Case {
        const char* rule;
        int offset_seconds;
    };
    const Case cases[] = {{"UTC0", 0},          {"MSK-3", 10800},      {"NPT-5:45", 20700},
                          {"NST+3:30", -12600}, {"LMT-0:20:30", 1230}, {"LMT+4:01:15", -14475}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const Zone zone(c.rule);
        LocalClock clock;
        const std::time_t before = std::time(nullptr);
        const LocalDateTime now = clock.now();
        const std::time_t after = std::time(nullptr);
        bool matched = false;
        for (std::time_t moment = before; moment <= after; ++moment) {
            matched = matched || same(now, expected_at(moment, c.offset_seconds));
        }
        EXPECT_TRUE(matched) << now.day << "." << now.month << "." << now.year << " " << now.hour
                             << ":" << now.minute << ":" << now.second << " "
                             << now.utc_offset_seconds;
    }
}

}  // namespace
}  // namespace veldoran
