#pragma once
// The protocol in a page: the page's local time, and each finished block handed to the page,
// which offers the last one for copying. Nothing is stored or sent.

#include "protocol/ports.hpp"

namespace veldoran {

// The browser's local time (emscripten takes the time zone from the page).
class PageClock : public Clock {
  public:
    LocalDateTime now() override;
};

class PageProtocol : public ProtocolSink {
  public:
    void deliver(const std::string& block) override;
};

}  // namespace veldoran
