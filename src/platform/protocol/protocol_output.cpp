#include "platform/protocol/protocol_output.hpp"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/locale_setup.hpp"

namespace veldoran {
namespace {

// Medical data: readable by its owner only.
constexpr mode_t kProtocolMode = 0600;

// How long another holder of the file's lock is waited for before the block goes in anyway.
constexpr int kLockAttempts = 200;
constexpr long kLockPauseNs = 10'000'000;

// Other runs append to the same file: the look at its last byte, the write and the cut after a
// failure happen one block at a time. A lock held elsewhere for long is not waited for forever.
class FileLock {
  public:
    explicit FileLock(int fd) : fd_(fd) {
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            const timespec pause{0, kLockPauseNs};
            ::nanosleep(&pause, nullptr);
        }
    }
    ~FileLock() {
        if (locked_) ::flock(fd_, LOCK_UN);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
    bool locked_ = false;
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

// Whether a block will have room, asked of the filesystem beyond the file's end so that its size
// and contents stay as they were (the room stays held for the blocks). Only a plain "no" refuses:
// a filesystem that cannot tell (EOPNOTSUPP and the like) is trusted.
std::optional<std::string> no_room_for_a_block(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    int result = 0;
    do {
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, status.st_size, kBlockRoom);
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

ProtocolOutput::ProtocolOutput(Kind kind, int fd, std::string where, Writer writer)
    : kind_(kind), fd_(fd), where_(std::move(where)), writer_(std::move(writer)) {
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
    return ProtocolOutput(Kind::file, fd, "в файл протокола «" + name + "»", std::move(writer));
}

ProtocolOutput ProtocolOutput::at_end() {
    return ProtocolOutput(Kind::at_end, STDOUT_FILENO, "на стандартный вывод", write_all);
}

std::variant<ProtocolOutput, std::string> ProtocolOutput::stream(int fd, Writer writer) {
    // Open for reading only, it is as good as closed (and is so when it was started closed).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) return output_problem(EBADF);
    if (auto problem = no_room_for_a_block(fd)) return *problem;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (copy < 0) return output_problem(errno);
    return ProtocolOutput(Kind::stream, copy, "на стандартный вывод", std::move(writer));
}

ProtocolOutput::ProtocolOutput(ProtocolOutput&& other) noexcept
    : kind_(other.kind_),
      fd_(other.fd_),
      reader_(other.reader_),
      where_(std::move(other.where_)),
      writer_(std::move(other.writer_)),
      waiting_(std::move(other.waiting_)),
      lost_(std::move(other.lost_)),
      first_problem_(std::move(other.first_problem_)) {
    other.fd_ = -1;
    other.reader_ = -1;
}

ProtocolOutput::~ProtocolOutput() {
    if (kind_ != Kind::at_end && fd_ >= 0) ::close(fd_);
    if (reader_ >= 0) ::close(reader_);
}

void ProtocolOutput::deliver(const std::string& block) {
    if (kind_ == Kind::at_end) {
        waiting_.push_back(block);
        return;
    }
    if (auto problem = append(block)) lose(block, std::move(*problem));
}

void ProtocolOutput::lose(const std::string& block, std::string problem) {
    if (!first_problem_) first_problem_ = std::move(problem);
    lost_.push_back(block);
}

// The file keeps the record's own UTF-8; standard output is read in the user's locale.
std::optional<std::string> ProtocolOutput::append(const std::string& block) {
    const std::string text = kind_ == Kind::file ? block : in_locale_encoding(block);
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return output_problem(errno);
    if (!S_ISREG(status.st_mode)) {
        if (const int error = writer_(fd_, text)) return output_problem(error);
        return std::nullopt;
    }
    // Writing to a file that was removed would succeed into nowhere.
    if (status.st_nlink == 0) return "файл удалён";
    return append_to_file(text);
}

// A block stands in the file whole or not at all: after a short or failed write (a full disk,
// a size limit) the file is cut back to where it ended before.
std::optional<std::string> ProtocolOutput::append_to_file(const std::string& text) {
    const FileLock lock(fd_);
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

bool ProtocolOutput::finish() {
    for (const std::string& block : waiting_) {
        if (const int error = writer_(fd_, in_locale_encoding(block))) {
            lose(block, output_problem(error));
        }
    }
    waiting_.clear();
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
