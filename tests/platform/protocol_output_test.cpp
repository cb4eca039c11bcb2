/*
 * Runs protocol output against real files, pipes and /dev/full, then checks argument parsing, the
 * --help and --version text and the conversion to the locale's encoding. A block given to deliver
 * is written at once, held back behind another program's lock, or kept for the end; finish deals
 * with what is left, sends blocks that could not be written to standard error with one message,
 * and returns whether all were written. Descriptors, locale, umask and signal mask belong to the
 * whole process, so tests that change them put them back before the next test runs.
 */
#include "platform/protocol/protocol_output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/locale_setup.hpp"
#include "platform/protocol/command_line.hpp"

namespace veldoran {
namespace {

namespace fs = std::filesystem;

// The character type of a locale for one test; the program runs in the user's (UTF-8 here).
class CtypeLocale {
  public:
    // The name is copied into a string before the locale changes, because a later setlocale call
    // may overwrite the storage it returned.
    explicit CtypeLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
        EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name;
    }
    ~CtypeLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }

  private:
    std::string saved_;
};

class ProtocolFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/veldoran-protocol-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A missing file reads as an empty string, the same as an empty one.
    static std::string contents(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static ProtocolOutput opened(const fs::path& path, ProtocolOutput::Writer writer = write_all) {
        auto result = ProtocolOutput::open_file(path.string(), std::move(writer));
        // The reason is recorded first; std::get then throws on the wrong alternative, so the test
        // ends here instead of going on without an output.
        if (auto* problem = std::get_if<std::string>(&result)) ADD_FAILURE() << *problem;
        return std::move(std::get<ProtocolOutput>(result));
    }
    static std::string problem_opening(const fs::path& path) {
        auto result = ProtocolOutput::open_file(path.string());
        const auto* problem = std::get_if<std::string>(&result);
        // An unexpected success gets a text of its own, so the caller's search for a reason fails
        // and the failure message shows why.
        return problem ? *problem : "(opened)";
    }

    fs::path dir_;
};

// Runs `body` with file descriptor `fd` going to a file, and returns what was written there.
template <class Body>
std::string captured(int fd, Body body) {
    char name[] = "/tmp/veldoran-captured-XXXXXX";
    const int file = ::mkstemp(name);
    // The duplicate keeps the original target open while fd points to the file; without it there
    // would be nothing to go back to.
    const int saved = ::dup(fd);
    ::dup2(file, fd);
    // The body has to write through the descriptor or flush before it returns: text still in a
    // stdio buffer would go to the restored target and be missing here.
    body();
    ::dup2(saved, fd);
    ::close(saved);
    // The file is opened again by name because the offset of the first descriptor stands at the
    // end of what was written. This has to come before the unlink.
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    ::close(file);
    ::unlink(name);
    return text.str();
}

TEST_F(ProtocolFileTest, ANewFileIsPrivateAndBlocksAreAppended) {
    const fs::path path = dir_ / "protocol.txt";
    // Under this mask a file created with 0666 would end up as 0644, so the 0600 expected below
    // can only come from the program's own choice of mode.
    const mode_t old_mask = ::umask(022);
    {
        ProtocolOutput output = opened(path);
        output.deliver("первый\n\n");
        output.deliver("второй\n\n");
        EXPECT_TRUE(output.finish());
    }
    ::umask(old_mask);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    {
        ProtocolOutput again = opened(path);  // a later run appends
        // No finish here: with the lock free, deliver alone has to put the block into the file.
        again.deliver("третий\n\n");
    }
    EXPECT_EQ(contents(path), "первый\n\nвторой\n\nтретий\n\n");
}

TEST_F(ProtocolFileTest, FilesThatCannotBeUsedAreRefusedWithAReason) {
    fs::create_directory(dir_ / "folder");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the link to it is opened.
    std::ofstream(dir_ / "target.txt") << "чужое\n";
    fs::create_symlink(dir_ / "target.txt", dir_ / "link.txt");
    // Opening a FIFO for writing normally blocks until someone reads it, so an open that waited
    // would hang this test instead of giving a reason.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"a missing folder", dir_ / "missing" / "p.txt", "нет такого каталога"},
        {"a folder", dir_ / "folder", "это каталог"},
        {"a symbolic link", dir_ / "link.txt", "символическая ссылка"},
        {"a pipe nobody reads", dir_ / "fifo", "никто не читает"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(problem_opening(c.path).find(c.reason), std::string::npos)
            << problem_opening(c.path);
    }
    EXPECT_EQ(contents(dir_ / "target.txt"), "чужое\n") << "the link's target is left alone";
}

TEST_F(ProtocolFileTest, BlocksThatCannotBeWrittenGoToStandardErrorAtTheEnd) {
    const CtypeLocale utf8("C.UTF-8");
    // /dev/full can be opened, but a write to it fails with ENOSPC, which gives a full disk
    // without filling one.
    ProtocolOutput output = opened("/dev/full");
    output.deliver("Блок 1\n\n");
    output.deliver("Блок 2\n\n");
    bool written = true;
    const std::string stderr_text = captured(STDERR_FILENO, [&] { written = output.finish(); });
    EXPECT_FALSE(written);
    // A position of 0 means the text starts with both blocks, in order, and the message follows
    // them.
    EXPECT_EQ(stderr_text.find("Блок 1\n\nБлок 2\n\nveldoran: "), 0u) << stderr_text;
    EXPECT_NE(stderr_text.find("«/dev/full» не записано блоков: 2 (нет места на диске)"),
              std::string::npos)
        << stderr_text;
    // Two line ends for each of the two blocks and one for the message: a second message would
    // make it 6.
    EXPECT_EQ(std::count(stderr_text.begin(), stderr_text.end(), '\n'), 5);
}

TEST_F(ProtocolFileTest, ABlockForARemovedFileIsKept) {
    const CtypeLocale utf8("C.UTF-8");
    const fs::path path = dir_ / "protocol.txt";
    ProtocolOutput output = opened(path);
    output.deliver("Блок 1\n\n");
    // Removing the name does not invalidate a descriptor that is already open: a write to it would
    // succeed and the text would be lost with the file. The output has to notice this and keep the
    // block.
    fs::remove(path);
    output.deliver("Блок 2\n\n");
    bool written = true;
    const std::string stderr_text = captured(STDERR_FILENO, [&] { written = output.finish(); });
    EXPECT_FALSE(written);
    EXPECT_EQ(stderr_text.find("Блок 2\n\nveldoran: "), 0u) << stderr_text;
    // The count is 1, not 2: the first block was written before the file went and is not brought
    // back.
    EXPECT_NE(stderr_text.find("не записано блоков: 1 (файл удалён)"), std::string::npos)
        << stderr_text;
}

// A full disk with a few bytes left: the first write goes through in part, the rest fails.
ProtocolOutput::Writer torn_once(std::size_t fits) {
    // torn lives in the closure, hence mutable. The first call writes a part and reports ENOSPC,
    // and later calls write normally; as with write_all, 0 means success and another value is an
    // errno.
    return [fits, torn = false](int fd, std::string_view bytes) mutable {
        if (torn) return write_all(fd, bytes);
        torn = true;
        EXPECT_GT(bytes.size(), fits);
        EXPECT_EQ(::write(fd, bytes.data(), fits), static_cast<ssize_t>(fits));
        return ENOSPC;
    };
}

TEST_F(ProtocolFileTest, ABlockThatDoesNotFitWholeLeavesNoFragment) {
    const CtypeLocale utf8("C.UTF-8");
    const fs::path path = dir_ / "protocol.txt";
    std::ofstream(path) << "Блок 1\n\n";
    // Letters here take two bytes each in UTF-8, so five bytes end in the middle of the third
    // letter of the block.
    ProtocolOutput output = opened(path, torn_once(5));
    output.deliver("Блок 2\n\n");
    EXPECT_EQ(contents(path), "Блок 1\n\n") << "cut back to its size before the write";
    // One failed block does not stop later ones: this one goes to the file, while the second stays
    // aside for standard error.
    output.deliver("Блок 3\n\n");
    EXPECT_EQ(contents(path), "Блок 1\n\nБлок 3\n\n");
    bool written = true;
    const std::string stderr_text = captured(STDERR_FILENO, [&] { written = output.finish(); });
    EXPECT_FALSE(written);
    EXPECT_EQ(stderr_text.find("Блок 2\n\nveldoran: "), 0u) << stderr_text;
    EXPECT_NE(stderr_text.find("не записано блоков: 1 (нет места на диске)"), std::string::npos)
        << stderr_text;
}

TEST_F(ProtocolFileTest, ABlockStartsOnALineOfItsOwn) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"an empty file", "", "Блок\n\n"},
        {"a file ending with a line end", "Блок 1\n\n", "Блок 1\n\nБлок\n\n"},
        {"a note without one", "заметка врача", "заметка врача\nБлок\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "protocol.txt";
        // Opening the stream truncates the file, so a case does not see the text of the one
        // before.
        std::ofstream(path) << c.before;
        // The output is a temporary and is gone at the end of the statement, before the file is
        // read and reused.
        opened(path).deliver("Блок\n\n");
        EXPECT_EQ(contents(path), c.after);
    }
}

// Another program holding the file's lock, as `flock card.txt …` does: its own open file.
class LockHolder {
  public:
    // flock belongs to the open file description, not to the process, so this separate open
    // conflicts with the output's own descriptor just as another program's would. O_APPEND puts
    // each write at the current end of the file.
    explicit LockHolder(const fs::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~LockHolder() { release(); }
    // A copy would close the same descriptor a second time and drop the lock early.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void write(std::string_view text) const { EXPECT_EQ(write_all(fd_, text), 0); }
    // Closing the only descriptor of this open file drops the lock. Setting fd_ to -1 makes a
    // second call harmless, which the destructor relies on after an explicit release.
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// Blocks delivered while another program writes its text under the lock wait for it, the
// program going on, and follow that text whole, in order, once the lock is free.
TEST_F(ProtocolFileTest, BlocksWaitForAnotherWritersLockAndFollowItsText) {
    const fs::path path = dir_ / "protocol.txt";
    std::ofstream(path) << "Блок 1\n\n";
    ProtocolOutput output = opened(path);
    LockHolder holder(path);
    holder.write("Запись другой программы, ");
    output.deliver("Блок 2\n\n");
    // A positive result means blocks are still waiting; -1, as below, means none are left.
    EXPECT_GT(output.write_held_back(), 0) << "asked again while the lock is held";
    // This block queues behind the second one, so the order of delivery survives the wait.
    output.deliver("Блок 3\n\n");
    holder.write("в два приёма\n");
    // The other program's two writes stay together, with no held block between them.
    EXPECT_EQ(contents(path), "Блок 1\n\nЗапись другой программы, в два приёма\n");
    holder.release();
    EXPECT_EQ(output.write_held_back(), -1);
    EXPECT_EQ(contents(path),
              "Блок 1\n\nЗапись другой программы, в два приёма\nБлок 2\n\nБлок 3\n\n");
    output.deliver("Блок 4\n\n");
    EXPECT_TRUE(contents(path).ends_with("Блок 3\n\nБлок 4\n\n")) << "at once when it is free";
    EXPECT_TRUE(output.finish());
}

// A lock still held at the end is waited for a bounded time, saying so; then the blocks go to
// stderr whole, as for a full disk. An ending signal cuts the wait short and is handed on.
TEST_F(ProtocolFileTest, ALockHeldToTheEndLeavesTheBlocksOnStandardError) {
    const CtypeLocale utf8("C.UTF-8");
    struct Case {
        const char* name;
        std::chrono::milliseconds wait;
        int signal;
    };
    // The one-hour wait proves that the signal ends it: if the signal were ignored, the test would
    // not finish in any useful time.
    const Case cases[] = {
        {"the wait runs out", std::chrono::milliseconds(50), 0},
        {"a termination signal during a long wait", std::chrono::hours(1), SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / "protocol.txt";
        std::ofstream(path) << "";
        ProtocolOutput output = opened(path);
        output.set_lock_wait_at_end(c.wait);
        const LockHolder holder(path);
        output.deliver("Блок 1\n\n");
        sigset_t signal_only{};
        sigset_t before{};
        sigemptyset(&signal_only);
        if (c.signal != 0) sigaddset(&signal_only, c.signal);
        // The signal has to be blocked before it is raised, or the default action of SIGTERM would
        // end the test program. With no signal in the case the set is empty and the mask stays as
        // it was.
        pthread_sigmask(SIG_BLOCK, &signal_only, &before);
        if (c.signal != 0) ::raise(c.signal);  // waits, blocked, for the wait to take it
        bool written = true;
        const std::string stderr_text = captured(STDERR_FILENO, [&] { written = output.finish(); });
        // finish has to have taken the pending signal by now; one left over would be delivered as
        // soon as the old mask returns.
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        EXPECT_FALSE(written);
        EXPECT_EQ(output.ending_signal(), c.signal);
        const std::string file = "файл протокола «" + path.string() + "»";
        // The search stops before the number of seconds and picks up again after it below, so the
        // text does not depend on how the wait is rounded.
        EXPECT_EQ(stderr_text.find("veldoran: " + file + " занят другой программой; жду до "), 0u)
            << stderr_text;
        EXPECT_NE(stderr_text.find(" с, чтобы дописать протокол (Ctrl+C - не ждать)\nБлок 1\n\n"
                                   "veldoran: в " +
                                   file +
                                   " не записано блоков: 1 (файл занят другой программой); они "
                                   "выведены выше\n"),
                  std::string::npos)
            << stderr_text;
        EXPECT_EQ(contents(path), "");
    }
}

TEST(ProtocolStandardOutput, ATerminalGetsTheBlocksAtTheEnd) {
    const CtypeLocale utf8("C.UTF-8");
    ProtocolOutput output = ProtocolOutput::at_end();
    // Captured separately from finish, to show that deliver itself prints nothing in this mode.
    const std::string early = captured(STDOUT_FILENO, [&] { output.deliver("Блок\n\n"); });
    EXPECT_EQ(early, "");
    const std::string late = captured(STDOUT_FILENO, [&] { EXPECT_TRUE(output.finish()); });
    EXPECT_EQ(late, "Блок\n\n");
}

// A redirected standard output (a file, `| tee`) gets each block when it is delivered.
TEST(ProtocolStandardOutput, ARedirectedOneGetsEachBlockAtOnce) {
    const CtypeLocale utf8("C.UTF-8");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The test closes its own write end right after this and still delivers, so the output has to
    // work on a descriptor of its own.
    auto result = ProtocolOutput::stream(fds[1]);
    ::close(fds[1]);
    // This refers into result, which therefore has to outlive it.
    ProtocolOutput& output = std::get<ProtocolOutput>(result);
    output.deliver("Блок\n\n");
    char received[64] = {};
    // Four letters of two bytes and two line ends make 10 bytes. The zeroed buffer leaves a
    // terminator after them for the string comparison.
    EXPECT_EQ(::read(fds[0], received, sizeof received), 10);
    EXPECT_STREQ(received, "Блок\n\n");
    ::close(fds[0]);
}

// The pipe's reader has gone (`| head -1`): the write fails with EPIPE, the program lives on
// (no SIGPIPE, even with its default action), and the block ends up on stderr.
TEST(ProtocolStandardOutput, AGoneReaderIsAFailedWrite) {
    const CtypeLocale utf8("C.UTF-8");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    auto result = ProtocolOutput::stream(fds[1]);
    ::close(fds[1]);
    ::close(fds[0]);
    ProtocolOutput& output = std::get<ProtocolOutput>(result);
    // With the default action an unhandled SIGPIPE would kill the test program, so reaching the
    // next line already proves part of the claim. The former handler is put back straight after
    // the write.
    const auto default_action = std::signal(SIGPIPE, SIG_DFL);
    output.deliver("Блок 1\n\n");
    std::signal(SIGPIPE, default_action);
    bool written = true;
    const std::string stderr_text = captured(STDERR_FILENO, [&] { written = output.finish(); });
    EXPECT_FALSE(written);
    EXPECT_EQ(stderr_text,
              "Блок 1\n\nveldoran: на стандартный вывод не записано блоков: 1 (из канала больше "
              "никто не читает); они выведены выше\n");
}

TEST(ProtocolArguments, OptionsAndTheirMistakes) {
    using Action = Arguments::Action;
    struct Case {
        std::vector<std::string_view> arguments;
        Action action;
        std::optional<std::string> protocol;
    };
    // The word after --protocol is its value whatever it looks like, but an empty value or a
    // second --protocol is an error. --version wins over an earlier --protocol, and protocol is
    // then left unset, as it is for errors.
    const Case cases[] = {
        {{}, Action::run, std::nullopt},
        {{"--protocol", "card.txt"}, Action::run, "card.txt"},
        {{"--protocol=card.txt"}, Action::run, "card.txt"},
        {{"--protocol", "-"}, Action::run, "-"},
        {{"--protocol", "--help"}, Action::run, "--help"},  // a file may be named so
        {{"--help"}, Action::help, std::nullopt},
        {{"--protocol", "a", "--version"}, Action::version, std::nullopt},
        {{"--protocol"}, Action::usage_error, std::nullopt},
        {{"--protocol="}, Action::usage_error, std::nullopt},
        {{"--protocol", "a", "--protocol", "b"}, Action::usage_error, std::nullopt},
        {{"-x"}, Action::usage_error, std::nullopt},
        {{"--verbose"}, Action::usage_error, std::nullopt},
        {{"card.txt"}, Action::usage_error, std::nullopt},
        {{"-"}, Action::usage_error, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string_view argument : c.arguments) shown += std::string(argument) + " ";
        SCOPED_TRACE(shown);
        const Arguments parsed = parse_arguments(c.arguments);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.protocol, c.protocol);
        // problem holds text exactly when the action is usage_error.
        EXPECT_EQ(parsed.problem.empty(), c.action != Action::usage_error);
    }
}

// --help and --version with standard output full (>/dev/full) or closed (>&-): status 2 and why.
TEST(CommandLineText, TextThatCannotBeWrittenIsAFailure) {
    const CtypeLocale utf8("C.UTF-8");
    struct Case {
        const char* option;
        bool closed;
        const char* message;
    };
    const Case cases[] = {
        {"--help", false, "veldoran: справка не выведена: нет места на диске\n"},
        {"--version", false, "veldoran: версия не выведена: нет места на диске\n"},
        {"--help", true, "veldoran: справка не выведена: стандартный вывод закрыт\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.closed ? " >&-" : " >/dev/full"));
        // argv needs writable characters, so the words are kept in strings that outlive the call.
        std::string program = "veldoran";
        std::string option = c.option;
        char* argv[] = {program.data(), option.data(), nullptr};
        std::optional<int> status;
        const std::string stderr_text = captured(STDERR_FILENO, [&] {
            const int saved = ::dup(STDOUT_FILENO);
            // /dev/full is opened before standard output is closed: open takes the lowest free
            // number, and would otherwise land on descriptor 1 and undo the closed case.
            const int full = ::open("/dev/full", O_WRONLY);
            if (c.closed) {
                ::close(STDOUT_FILENO);
            } else {
                ::dup2(full, STDOUT_FILENO);
            }
            CommandLine command_line;
            status = command_line.start(2, argv);
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
            ::close(full);
        });
        EXPECT_EQ(status, 2);
        EXPECT_EQ(stderr_text, c.message);
    }
}

TEST(LocalEncoding, CharactersTheLocaleLacksBecomeQuestionMarks) {
    {
        const CtypeLocale utf8("C.UTF-8");
        EXPECT_EQ(in_locale_encoding("Итог: «3»"), "Итог: «3»");
    }
    const CtypeLocale plain("C");
    // One mark stands for one character, not one byte: the four letters take eight bytes but give
    // four marks, each guillemet gives one, and the ASCII characters stay.
    EXPECT_EQ(in_locale_encoding("Итог: «3»"), "????: ?3?");
}

}  // namespace
}  // namespace veldoran
