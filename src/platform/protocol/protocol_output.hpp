#pragma once
// Where this machine puts the protocol: a file opened at start, or standard output.

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/write_all.hpp"
#include "protocol/ports.hpp"

namespace veldoran {

class ProtocolOutput : public ProtocolSink {
  public:
    // Writes bytes to a descriptor, returning 0 or an errno: write_all, or a test's stand-in.
    using Writer = std::function<int(int fd, std::string_view bytes)>;

    // A file, created 0600, opened for appending without following a symbolic link. Fails with
    // a Russian reason.
    static std::variant<ProtocolOutput, std::string> open_file(const std::string& name,
                                                               Writer writer = write_all);
    // Standard output as a terminal: the blocks wait until the screen is restored.
    static ProtocolOutput at_end();
    // Standard output as a file or a pipe, `fd` copied: each block when its consultation ends.
    static std::variant<ProtocolOutput, std::string> stream(int fd, Writer writer = write_all);

    ProtocolOutput(ProtocolOutput&& other) noexcept;
    ProtocolOutput& operator=(ProtocolOutput&&) = delete;
    ~ProtocolOutput() override;

    // A block goes out whole, on a line of its own, or not at all; one that does not is kept
    // for `finish`. While another program holds the file's lock, blocks wait for it in order.
    void deliver(const std::string& block) override;

    // Writes the blocks that wait for another program's lock, if it is free now. Returns in how
    // many milliseconds to try again, or -1 when no block waits.
    int write_held_back();

    // Once the terminal is restored: blocks that still wait for the lock are waited for a
    // while, saying so on stderr; standard output gets its blocks for the end; standard error
    // gets the blocks that could not be written and one line saying so. False if anything was
    // lost.
    bool finish();

    // An ending signal (SIGINT, SIGTERM ...) that cut finish's wait short, or 0: the program
    // ends by it.
    int ending_signal() const { return ending_signal_; }

    // How long finish waits for another program's lock at most.
    static constexpr std::chrono::seconds kLockWaitAtEnd{10};
    void set_lock_wait_at_end(std::chrono::milliseconds wait) { lock_wait_at_end_ = wait; }

  private:
    enum class Kind { file, stream, at_end };

    ProtocolOutput(Kind kind, int fd, std::string name, std::string where, Writer writer);

    bool try_append(const std::string& block);
    std::optional<std::string> append_to_file(const std::string& text);
    bool ends_with_line_end(off_t size) const;
    void lose(const std::string& block, std::string problem);
    void wait_for_the_lock();

    Kind kind_;
    int fd_;            // owned, except standard output itself for `at_end`
    int reader_ = -1;   // the file for reading its last byte, where it can be read
    std::string name_;  // "файл протокола «card.txt»", for the wait at the end
    std::string where_;  // "в файл протокола «card.txt»", for the message about lost blocks
    Writer writer_;
    std::chrono::milliseconds lock_wait_at_end_;
    std::vector<std::string> for_the_end_;      // for standard output at the end
    std::deque<std::string> held_back_;         // waiting for another program's lock
    std::vector<std::string> lost_;             // not written, for standard error
    std::optional<std::string> first_problem_;  // why the first lost block was lost
    int ending_signal_ = 0;
};

// The Russian reason for an errno value in a message about output that failed.
std::string output_problem(int error);

}  // namespace veldoran
