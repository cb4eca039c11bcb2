#pragma once
// The machine's local date and time, with its offset from UTC, for the protocol; the page's
// build uses it too (emscripten takes the time zone from the browser).

#include "protocol/ports.hpp"

namespace veldoran {

class LocalClock : public Clock {
  public:
    LocalDateTime now() override;
};

}  // namespace veldoran
