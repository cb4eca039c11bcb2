#include "platform/protocol/protocol_output.hpp"

#include <fcntl.h>
#include <linux/falloc.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/locale_setup.hpp"

namespace veldoran {
namespace {

// Medical data: readable by its owner only.
constexpr mode_t kProtocolMode = 0600;

// Another holder of the file's lock is asked again this often while blocks wait for it.
constexpr int kLockRetryMs = 100;

// The signals a user or a service manager ends a program with: the wait at the end gives way to
// them, after the blocks have been reported.
constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Other runs and other programs append to the same file: the look at its last byte, the write
// and the cut after a failure happen under the file's lock, and never while another holds it.
// One try, never a wait: the program goes on meanwhile.
class FileLock {
  public:
    explicit FileLock(int fd) : fd_(fd) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
        } else {
            // A filesystem without locks (ENOLCK ...) cannot be waited for: written unlocked.
            held_elsewhere_ = errno == EWOULDBLOCK || errno == EINTR;
        }
    }
    ~FileLock() {
        if (locked_) ::flock(fd_, LOCK_UN);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held_elsewhere() const { return held_elsewhere_; }

  private:
    int fd_;
    bool locked_ = false;
    bool held_elsewhere_ = false;
};

// While it lives, the ending signals wait to be taken by `wait` instead of ending the program.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld() {
        sigemptyset(&ending_);
        for (const int signal : kEndingSignals) sigaddset(&ending_, signal);
        pthread_sigmask(SIG_BLOCK, &ending_, &before_);
    }
    ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

    // Waits `ms` or until an ending signal comes: that signal, or 0.
    int wait(long ms) {
        const timespec pause{ms / 1000, (ms % 1000) * 1'000'000};
        const int signal = sigtimedwait(&ending_, nullptr, &pause);
        return signal > 0 ? signal : 0;
    }

  private:
    sigset_t ending_{};
    sigset_t before_{};
};

// A terminal would mix the text into the screen; a pipe or socket could block the program.
// Files and devices such as /dev/null are fine.
std::optional<std::string> unsuitable(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return output_problem(errno);
    if (::isatty(fd) != 0)
        return "это терминал; чтобы увидеть протокол на экране, задайте --protocol -";
    if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode)) return "это не обычный файл";
    return std::nullopt;
}

bool same_device(const std::string& name, const char* device) {
    struct stat named {};
    struct stat known {};
    return ::stat(name.c_str(), &named) == 0 && ::stat(device, &known) == 0 &&
           S_ISCHR(named.st_mode) && named.st_rdev == known.st_rdev;
}

// ENXIO says little by itself: a FIFO nobody reads, or /dev/tty without a controlling terminal.
std::string no_device_problem(const std::string& name) {
    struct stat named {};
    if (::stat(name.c_str(), &named) == 0 && S_ISFIFO(named.st_mode))
        return "это канал, из которого никто не читает";
    if (same_device(name, "/dev/tty")) return "у программы нет управляющего терминала";
    return output_problem(ENXIO);
}

// More than the longest block (a stroke-type consultation with every item answered takes about
// 8 KiB).
constexpr off_t kBlockRoom = 16 * 1024;

// The room to ask for beyond a file of SIZE bytes: no more than the file-size limit lets the
// program write. Asking past the limit is no question of room, and some filesystems (tmpfs)
// answer it with SIGXFSZ, which would end the program before its first screen.
off_t room_to_ask(off_t size) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kBlockRoom;
    if (limit.rlim_cur <= static_cast<rlim_t>(size)) return 0;
    return static_cast<off_t>(std::min<rlim_t>(kBlockRoom, limit.rlim_cur - size));
}

// Whether a block will have room, asked of the filesystem beyond the file's end so that its size
// and contents stay as they were (the room stays held for the blocks). Only a plain "no" refuses:
// a filesystem that cannot tell (EOPNOTSUPP and the like) is trusted, and so is a file already
// at its size limit, whose blocks then fail as writes do.
std::optional<std::string> no_room_for_a_block(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const off_t room = room_to_ask(status.st_size);
    if (room == 0) return std::nullopt;
    int result = 0;
    do {
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, status.st_size, room);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
        return output_problem(errno);
    }
    return std::nullopt;
}

// A second descriptor of the same file that can read it (the first one only writes), or -1.
int reader_of(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

ProtocolOutput::ProtocolOutput(Kind kind, int fd, std::string name, std::string where,
                               Writer writer)
    : kind_(kind),
      fd_(fd),
      name_(std::move(name)),
      where_(std::move(where)),
      writer_(std::move(writer)),
      lock_wait_at_end_(kLockWaitAtEnd) {
    struct stat status {};
    if (kind_ != Kind::at_end && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode)) {
        reader_ = reader_of(fd_);
    }
}

std::variant<ProtocolOutput, std::string> ProtocolOutput::open_file(const std::string& name,
                                                                    Writer writer) {
    // O_NONBLOCK only for the open itself: a FIFO without a reader must not hang the start.
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
               kProtocolMode);
    if (fd < 0) return errno == ENXIO ? no_device_problem(name) : output_problem(errno);
    if (auto problem = unsuitable(fd)) {
        ::close(fd);
        return *problem;
    }
    if (auto problem = no_room_for_a_block(fd)) {
        ::close(fd);
        return *problem;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ProtocolOutput(Kind::file, fd, "файл протокола «" + name + "»",
                          "в файл протокола «" + name + "»", std::move(writer));
}

ProtocolOutput ProtocolOutput::at_end() {
    return ProtocolOutput(Kind::at_end, STDOUT_FILENO, "стандартный вывод", "на стандартный вывод",
                          write_all);
}

std::variant<ProtocolOutput, std::string> ProtocolOutput::stream(int fd, Writer writer) {
    // Open for reading only, it is as good as closed (and is so when it was started closed).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) return output_problem(EBADF);
    if (auto problem = no_room_for_a_block(fd)) return *problem;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (copy < 0) return output_problem(errno);
    return ProtocolOutput(Kind::stream, copy, "стандартный вывод", "на стандартный вывод",
                          std::move(writer));
}

ProtocolOutput::ProtocolOutput(ProtocolOutput&& other) noexcept
    : kind_(other.kind_),
      fd_(other.fd_),
      reader_(other.reader_),
      name_(std::move(other.name_)),
      where_(std::move(other.where_)),
      writer_(std::move(other.writer_)),
      lock_wait_at_end_(other.lock_wait_at_end_),
      for_the_end_(std::move(other.for_the_end_)),
      held_back_(std::move(other.held_back_)),
      lost_(std::move(other.lost_)),
      first_problem_(std::move(other.first_problem_)),
      ending_signal_(other.ending_signal_) {
    other.fd_ = -1;
    other.reader_ = -1;
}

ProtocolOutput::~ProtocolOutput() {
    if (kind_ != Kind::at_end && fd_ >= 0) ::close(fd_);
    if (reader_ >= 0) ::close(reader_);
}

void ProtocolOutput::deliver(const std::string& block) {
    if (kind_ == Kind::at_end) {
        for_the_end_.push_back(block);
        return;
    }
    held_back_.push_back(block);
    write_held_back();
}

int ProtocolOutput::write_held_back() {
    while (!held_back_.empty() && try_append(held_back_.front())) held_back_.pop_front();
    return held_back_.empty() ? -1 : kLockRetryMs;
}

void ProtocolOutput::lose(const std::string& block, std::string problem) {
    if (!first_problem_) first_problem_ = std::move(problem);
    lost_.push_back(block);
}

// False while another program holds the file's lock; otherwise the block is written, or lost.
// The file keeps the record's own UTF-8; standard output is read in the user's locale.
bool ProtocolOutput::try_append(const std::string& block) {
    const std::string text = kind_ == Kind::file ? block : in_locale_encoding(block);
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        lose(block, output_problem(errno));
    } else if (!S_ISREG(status.st_mode)) {
        if (const int error = writer_(fd_, text)) lose(block, output_problem(error));
    } else if (status.st_nlink == 0) {
        lose(block, "файл удалён");  // writing would succeed into nowhere
    } else {
        const FileLock lock(fd_);
        if (lock.held_elsewhere()) return false;
        if (auto problem = append_to_file(text)) lose(block, std::move(*problem));
    }
    return true;
}

// A block stands in the file whole or not at all: after a short or failed write (a full disk,
// a size limit) the file is cut back to where it ended before. The caller holds the lock.
std::optional<std::string> ProtocolOutput::append_to_file(const std::string& text) {
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) return output_problem(errno);
    // A note typed into the file may lack its line end: the block starts on a line of its own.
    const std::string separated = ends_with_line_end(size) ? text : "\n" + text;
    const int error = writer_(fd_, separated);
    if (error == 0) return std::nullopt;
    if (::ftruncate(fd_, size) == 0) ::lseek(fd_, size, SEEK_SET);
    return output_problem(error);
}

// An empty file, or one that cannot be read, needs no line end first.
bool ProtocolOutput::ends_with_line_end(off_t size) const {
    char last = '\n';
    if (size > 0 && reader_ >= 0) (void)!::pread(reader_, &last, 1, size - 1);
    return last == '\n';
}

// Said on stderr, as the terminal is the user's again: what the program waits for, how long,
// and how not to wait. An ending signal cuts the wait short; it is kept for the caller.
void ProtocolOutput::wait_for_the_lock() {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(lock_wait_at_end_);
    write_all(STDERR_FILENO,
              in_locale_encoding("veldoran: " + name_ + " занят другой программой; жду до " +
                                 std::to_string(seconds.count()) +
                                 " с, чтобы дописать протокол (Ctrl+C - не ждать)\n"));
    EndingSignalsHeld ending;
    const auto deadline = std::chrono::steady_clock::now() + lock_wait_at_end_;
    while (write_held_back() >= 0 && ending_signal_ == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        ending_signal_ = ending.wait(std::min<long>(left.count(), kLockRetryMs));
    }
}

bool ProtocolOutput::finish() {
    if (write_held_back() >= 0) wait_for_the_lock();
    for (const std::string& block : held_back_) lose(block, "файл занят другой программой");
    held_back_.clear();
    for (const std::string& block : for_the_end_) {
        if (const int error = writer_(fd_, in_locale_encoding(block))) {
            lose(block, output_problem(error));
        }
    }
    for_the_end_.clear();
    if (lost_.empty()) return true;
    for (const std::string& block : lost_) write_all(STDERR_FILENO, in_locale_encoding(block));
    const std::string line =
        "veldoran: " + where_ + " не записано блоков: " + std::to_string(lost_.size()) + " (" +
        first_problem_.value_or(output_problem(EIO)) + "); они выведены выше\n";
    write_all(STDERR_FILENO, in_locale_encoding(line));
    return false;
}

std::string output_problem(int error) {
    switch (error) {
        case ENOENT:
            return "нет такого каталога";
        case ENOTDIR:
            return "часть пути не является каталогом";
        case EACCES:
        case EPERM:
            return "нет прав на запись";
        case ELOOP:
            return "это символическая ссылка, а по ссылкам протокол не пишется";
        case EISDIR:
            return "это каталог";
        case EROFS:
            return "файловая система доступна только для чтения";
        case ENOSPC:
        case EDQUOT:
            return "нет места на диске";
        case EFBIG:
            return "файл превысил допустимый размер";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case ENXIO:
            return "устройство недоступно";
        case EPIPE:
            return "из канала больше никто не читает";
        case EBADF:
            return "стандартный вывод закрыт";
        case EIO:
            return "ошибка ввода-вывода";
        default:
            return "системная ошибка " + std::to_string(error);
    }
}

}  // namespace veldoran
