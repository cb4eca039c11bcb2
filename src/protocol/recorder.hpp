#pragma once
// Collects one consultation at a time and hands each finished block to the sink.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ports.hpp"
#include "protocol/record.hpp"

namespace veldoran {

class ProtocolRecorder {
  public:
    // Records nothing: the program was not asked for a protocol.
    ProtocolRecorder() = default;
    ProtocolRecorder(Clock& clock, ProtocolSink& sink) : clock_(&clock), sink_(&sink) {}

    // False when nothing is recorded, so callers can skip building what would be dropped.
    bool enabled() const { return sink_ != nullptr; }

    // A consultation starts (a block left pending goes out as interrupted first).
    void begin(std::string_view title);
    void answered(AnsweredQuestion answer);
    // A hidden answer starts the consultation again: a fresh block, stamped anew.
    void restarted();
    void completed(std::vector<Total> totals, std::string rule, std::string verdict);
    // An answer that is not an option left for the menu without a verdict.
    void left_for_menu(std::string_view typed);
    // The program ends (break key, signal, error report, internal error) in mid-consultation.
    void program_ended();

  private:
    void interrupt(std::string reason);
    void deliver();

    Clock* clock_ = nullptr;
    ProtocolSink* sink_ = nullptr;
    std::optional<ConsultationRecord> pending_;
};

}  // namespace veldoran
