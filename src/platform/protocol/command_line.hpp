#pragma once
// The command line: --protocol FILE|-, --help, --version; handled before the screen opens.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/protocol/local_clock.hpp"
#include "platform/protocol/protocol_output.hpp"
#include "protocol/recorder.hpp"

namespace veldoran {

struct Arguments {
    enum class Action { run, help, version, usage_error };
    Action action = Action::run;
    std::optional<std::string> protocol;  // a file name, or "-" for standard output
    std::string problem;                  // for usage_error, in Russian
};

// The arguments after the program's name.
Arguments parse_arguments(std::span<const std::string_view> arguments);

// The Russian usage text, as --help prints it.
std::string usage_text();

// The run as the command line sets it up: the protocol's recorder and where its blocks go.
class CommandLine {
  public:
    // An exit status when the program must end here (help, version, a wrong option or a
    // protocol file that cannot be opened), having said why; otherwise the program runs.
    std::optional<int> start(int argc, char** argv);

    ProtocolRecorder& recorder() { return recorder_; }

    // Called after each block written to a standard output that is not the screen's terminal:
    // what reads it (tee) may echo it onto the screen.
    void after_block_on_standard_output(std::function<void()> written) {
        block_written_ = std::move(written);
    }
    // While the program waits for a key: writes the blocks that wait for another program's
    // lock on the protocol file if it is free now; in how many ms to try again, or -1.
    int write_held_back();

    // Once the terminal is restored: delivers what waits for standard output and reports lost
    // blocks; returns the exit status, 3 if a block could not be written.
    int finish(int status);
    // A signal that ended the wait for the lock in finish, or 0: the program ends by it.
    int ending_signal() const;

  private:
    std::variant<ProtocolOutput, std::string> open_output(const std::string& target);

    LocalClock clock_;
    std::function<void()> block_written_;
    std::optional<ProtocolOutput> output_;
    ProtocolRecorder recorder_;
};

}  // namespace veldoran
