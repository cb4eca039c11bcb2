/*
 * Starts a program on the slave side of a pseudo-terminal and talks to it through the master
 * descriptor, as a terminal emulator would. All times come from one steady clock, so a time
 * returned by send or resize can be subtracted from the stamps of the chunks read afterwards. The
 * master is non-blocking, so reading and pasting do their waiting in poll.
 */
#include "pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace bench {

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

PtySession::PtySession(const std::vector<std::string>& argv, int rows, int columns) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // Taken before the fork, so start-up times include the fork and the exec.
    started_at_ = now_ms();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execvp(args[0], args.data());
        // Reached only when execvp fails; _exit ends the child without running exit handlers or
        // flushing stdio buffers copied from the parent.
        _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

// SIGKILL cannot be caught or ignored, and waitpid reaps the program so that no zombie stays
// behind. Both are skipped once running() has reaped it.
PtySession::~PtySession() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

double PtySession::send(std::string_view bytes) {
    const double at = now_ms();
    (void)!write(master_, bytes.data(), bytes.size());
    return at;
}

void PtySession::paste(std::string_view bytes) {
    char buffer[65536];
    while (!bytes.empty()) {
        pollfd watched{master_, POLLIN | POLLOUT, 0};
        if (poll(&watched, 1, 5000) <= 0) return;
        if ((watched.revents & POLLIN) != 0) (void)!read(master_, buffer, sizeof buffer);
        if ((watched.revents & POLLOUT) == 0) continue;
        const ssize_t wrote = write(master_, bytes.data(), bytes.size());
        if (wrote > 0) bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

std::vector<Chunk> PtySession::read_until_quiet(int quiet_ms, int limit_ms, int first_ms) {
    std::vector<Chunk> chunks;
    const double deadline = now_ms() + limit_ms;
    for (;;) {
        const double left = deadline - now_ms();
        if (left <= 0) break;
        pollfd watched{master_, POLLIN, 0};
        const int quiet = chunks.empty() && first_ms >= 0 ? first_ms : quiet_ms;
        // The wait is cut to the time left: with 120 ms to the deadline and a quiet time of 200,
        // poll gets 120.
        const int wait = static_cast<int>(left < quiet ? left : quiet);
        if (poll(&watched, 1, wait) <= 0) break;
        char buffer[65536];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        // End of file or a read error, as when the program has gone, ends the loop and keeps the
        // chunks gathered so far.
        if (got <= 0) break;
        chunks.push_back({now_ms(), std::string(buffer, static_cast<std::size_t>(got))});
    }
    return chunks;
}

double PtySession::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    const double at = now_ms();
    ioctl(master_, TIOCSWINSZ, &size);
    return at;
}

bool PtySession::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;  // reaped: never signal a pid that may since belong to someone else
    return false;
}

std::size_t total_bytes(const std::vector<Chunk>& chunks) {
    std::size_t total = 0;
    for (const Chunk& chunk : chunks) total += chunk.bytes.size();
    return total;
}

std::string joined(const std::vector<Chunk>& chunks) {
    std::string all;
    for (const Chunk& chunk : chunks) all += chunk.bytes;
    return all;
}

}  // namespace bench
