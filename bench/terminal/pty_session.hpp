#pragma once
// A program run in a pseudo-terminal of a given size, with every byte it writes timestamped.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Milliseconds on the steady clock.
double now_ms();

struct Chunk {
    double at_ms = 0;  // when the read returned
    std::string bytes;
};

class PtySession {
  public:
    PtySession(const std::vector<std::string>& argv, int rows, int columns);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    double started_at() const { return started_at_; }

    // Returns the time the bytes went in.
    double send(std::string_view bytes);
    // Writes every byte however long the program takes to read them, reading (and dropping)
    // what it writes meanwhile so that neither side blocks the other.
    void paste(std::string_view bytes);
    // Everything written until nothing has come for `quiet_ms` (before the first byte: for
    // `first_ms`, by default the same), or `limit_ms` have passed.
    std::vector<Chunk> read_until_quiet(int quiet_ms, int limit_ms, int first_ms = -1);
    // Changes the window size; the kernel sends SIGWINCH. Returns the time of the change.
    double resize(int rows, int columns);
    bool running();

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    double started_at_ = 0;
};

std::size_t total_bytes(const std::vector<Chunk>& chunks);
std::string joined(const std::vector<Chunk>& chunks);

}  // namespace bench
