#pragma once
// Where this machine puts the protocol: a file opened at start, or standard output at the end.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/ports.hpp"

namespace veldoran {

class ProtocolOutput : public ProtocolSink {
  public:
    // "-" keeps the blocks for standard output; anything else is a file, created 0600, opened
    // for appending without following a symbolic link. Fails with a Russian reason.
    static std::variant<ProtocolOutput, std::string> open(const std::string& target);

    ProtocolOutput(ProtocolOutput&& other) noexcept;
    ProtocolOutput& operator=(ProtocolOutput&&) = delete;
    ~ProtocolOutput() override;

    // One write per block; a block that does not go out whole is kept for `finish`.
    void deliver(const std::string& block) override;

    // Once the terminal is restored: standard output gets its blocks, standard error the blocks
    // that could not be written and one line saying so. False if anything was lost that way.
    bool finish();

  private:
    explicit ProtocolOutput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

    int fd_ = -1;  // -1: standard output at the end
    std::string name_;
    std::vector<std::string> kept_;             // for standard output, or not written
    std::optional<std::string> first_problem_;  // why the first lost block was lost
};

// The Russian reason for an errno value in a message about the protocol file.
std::string protocol_file_problem(int error);

// UTF-8 text in the locale's encoding, characters it lacks as "?", for a terminal's streams.
std::string in_locale_encoding(const std::string& utf8);

}  // namespace veldoran
