#pragma once
// The protocol in a page: each finished block is handed to the page, which offers the last one
// for copying. Nothing is stored or sent.

#include "protocol/ports.hpp"

namespace veldoran {

class PageProtocol : public ProtocolSink {
  public:
    void opened() override;
    void deliver(const std::string& block) override;
};

}  // namespace veldoran
