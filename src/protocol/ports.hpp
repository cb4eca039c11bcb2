#pragma once
// What the protocol needs from the machine: the local time, and a place for finished blocks.

#include <string>

#include "protocol/record.hpp"

namespace veldoran {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() = 0;
};

// Receives each finished block (UTF-8 text ending in a blank line) when its consultation ends;
// a file, standard output or a page to copy from: the front end decides.
class ProtocolSink {
  public:
    virtual ~ProtocolSink() = default;
    // A consultation has started: answers are collected until its block is delivered. A page
    // uses it to ask before it is left in between.
    virtual void opened() {}
    virtual void deliver(const std::string& block) = 0;
};

}  // namespace veldoran
