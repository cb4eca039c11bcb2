/*
 * Checks the terminal code that talks to real descriptions and descriptors. The first tests point
 * TERM at one terminal after another, load its description and inspect the strings that would be
 * sent; the fixture puts TERM back afterwards, since the environment is shared by the whole
 * process. Two table tests need no loaded description: one strips padding marks, the other judges
 * parameter formats. The last test sends a long string through a small pipe to a slow reader.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/terminfo.hpp"
#include "platform/write_all.hpp"
#include "support/named_terminals.hpp"

namespace veldoran {
namespace {

class Description : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* term = std::getenv("TERM");
        if (term != nullptr) saved_ = term;
    }
    void TearDown() override {
        // An empty saved_ stands for "TERM was not set", so a TERM that was set but empty is also
        // unset here.
        if (saved_.empty()) {
            unsetenv("TERM");
        } else {
            setenv("TERM", saved_.c_str(), 1);
        }
    }

  private:
    std::string saved_;
};

TEST_F(Description, PaddingMarksNeverReachTheTerminal) {
    const std::vector<std::string> terms = named_terminals();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(terms.empty());
    for (const std::string& term : terms) {
        SCOPED_TRACE(term);
        setenv("TERM", term.c_str(), 1);
        ASSERT_EQ(terminfo::load(-1), terminfo::Loaded::yes);
        const std::string sent[] = {
            terminfo::with_parameters("cup", 12, 40),
            terminfo::with_parameters("setaf", 4),
            terminfo::with_parameters("setab", 1),
            terminfo::capability("clear"),
            terminfo::capability("el"),
            terminfo::capability("sgr0"),
            terminfo::capability("bold"),
            terminfo::capability("blink"),
            terminfo::capability("cub1"),
            terminfo::capability("civis"),
            terminfo::capability("cnorm"),
            terminfo::capability("op"),
        };
        // Only the cursor address must exist. Another capability may be empty, and an empty string
        // passes the search below.
        EXPECT_FALSE(sent[0].empty()) << "no cursor address";
        for (const std::string& bytes : sent)
            EXPECT_EQ(bytes.find("$<"), std::string::npos) << bytes;
    }
}

TEST_F(Description, TerminalsThatCannotAddressTheCursorAreRefused) {
    for (const char* term : {"dumb", "no-such-terminal"}) {
        SCOPED_TRACE(term);
        setenv("TERM", term, 1);
        EXPECT_EQ(terminfo::load(-1), terminfo::Loaded::unusable);
    }
}

TEST(PaddingMarks, AreDroppedWhateverDelayTheyAskFor) {
    const struct {
        const char* stored;
        const char* sent;
    } cases[] = {
        {"\x1b[K$<3>", "\x1b[K"},
        {"$<2.5*>\x1b[H\x1b[2J$<99999/>", "\x1b[H\x1b[2J"},
        {"\x1b(B\x1b[m$<100*/>x", "\x1b(B\x1b[mx"},
        {"$5 $<> $<x> $<5", "$5 $<> $<x> $<5"},  // no padding mark: sent as it stands
    };
    for (const auto& one : cases) EXPECT_EQ(terminfo::without_padding(one.stored), one.sent);
}

TEST(ParameterCheck, NumbersPassAndStringsOrUnknownCodesDoNot) {
    // The refused formats also cover broken syntax: %p0 (parameters count from 1), a lone % at the
    // end, a %{ or %' that is not closed, and an unknown code.
    const struct {
        const char* format;
        bool numbers_only;
    } cases[] = {
        {"\x1b[%i%p1%d;%p2%dH", true},                      // xterm's cup
        {"\x1b=%p1%' '%+%c%p2%' '%+%c", true},              // adm3a's cup
        {"\x1b[%?%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m", true},  // xterm-256color's setaf
        {"%?%p1%{0}%=%t%'L'%e%p1%{1}%=%t%{8}%;%PC\x1bG%gC%gA%+%'0'%+%c", true},  // wy350's setf
        {"\x1b[%:-3d%%%#x%.2o%X", true},
        {"\x1b[%p1%s;%p2%sH", false},  // each number taken for an address
        {"\x1b[%p1%l%dH", false},      // a number's length as a string's
        {"\x1b[%p0%dH", false},
        {"\x1b[%p1%dH%", false},
        {"\x1b[%p1%{12H", false},
        {"\x1b[%p1%'aH", false},
        {"\x1b[%p1%yH", false},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(terminfo::takes_only_numbers(one.format), one.numbers_only) << one.format;
    }
}

TEST(WriteAll, WaitsForRoomWhenTheDescriptorDoesNotBlock) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Only the writing end stops blocking; the reader's read() still waits for data.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + i % 26);
    std::string received;
    // A slow reader: the pipe fills, and a write that does not block fails with EAGAIN.
    std::thread reader([&] {
        char chunk[1000];
        while (received.size() < bytes.size()) {
            const ssize_t got = read(fds[0], chunk, sizeof chunk);
            if (got <= 0) break;
            received.append(chunk, static_cast<std::size_t>(got));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    EXPECT_EQ(write_all(fds[1], bytes), 0);
    // Closing the writing end gives the reader an end of file, so join() returns even if write_all
    // delivered less than everything.
    close(fds[1]);
    reader.join();
    close(fds[0]);
    EXPECT_EQ(received, bytes);
}

}  // namespace
}  // namespace veldoran
