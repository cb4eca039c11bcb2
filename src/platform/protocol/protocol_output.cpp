#include "platform/protocol/protocol_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>

#include "console/cp866.hpp"

namespace veldoran {
namespace {

// Medical data: readable by its owner only.
constexpr mode_t kProtocolMode = 0600;

// Writes all of `text` to `fd`, retrying only what a signal interrupted; an errno on failure.
std::optional<int> write_once(int fd, const std::string& text) {
    for (;;) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written == static_cast<ssize_t>(text.size())) return std::nullopt;
        if (written < 0 && errno == EINTR) continue;
        return written < 0 ? errno : ENOSPC;  // a short write to a file means the disk filled
    }
}

void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

// A terminal would mix the text into the screen; a pipe or socket could block the program or
// end it with SIGPIPE. Files and devices such as /dev/null are fine.
std::optional<std::string> unsuitable(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return protocol_file_problem(errno);
    if (::isatty(fd) != 0)
        return "это терминал; чтобы увидеть протокол на экране, задайте --protocol -";
    if (!S_ISREG(status.st_mode) && !S_ISCHR(status.st_mode)) return "это не обычный файл";
    return std::nullopt;
}

}  // namespace

std::variant<ProtocolOutput, std::string> ProtocolOutput::open(const std::string& target) {
    if (target == "-") return ProtocolOutput(-1, "стандартный вывод");
    // O_NONBLOCK only for the open itself: a FIFO without a reader must not hang the start.
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
               kProtocolMode);
    if (fd < 0) return protocol_file_problem(errno);
    if (const auto problem = unsuitable(fd)) {
        ::close(fd);
        return *problem;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ProtocolOutput(fd, target);
}

ProtocolOutput::ProtocolOutput(ProtocolOutput&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      kept_(std::move(other.kept_)),
      first_problem_(std::move(other.first_problem_)) {
    other.fd_ = -1;
}

ProtocolOutput::~ProtocolOutput() {
    if (fd_ >= 0) ::close(fd_);
}

void ProtocolOutput::deliver(const std::string& block) {
    if (fd_ < 0) {
        kept_.push_back(block);
        return;
    }
    std::optional<std::string> problem;
    struct stat status {};
    // Writing to a file that was removed would succeed into nowhere.
    if (::fstat(fd_, &status) == 0 && status.st_nlink == 0) {
        problem = "файл удалён";
    } else if (const auto error = write_once(fd_, block)) {
        problem = protocol_file_problem(*error);
    }
    if (!problem) return;
    if (!first_problem_) first_problem_ = std::move(problem);
    kept_.push_back(block);
}

bool ProtocolOutput::finish() {
    if (fd_ < 0) {
        for (const std::string& block : kept_) write_all(STDOUT_FILENO, in_locale_encoding(block));
        return true;
    }
    if (kept_.empty()) return true;
    for (const std::string& block : kept_) write_all(STDERR_FILENO, in_locale_encoding(block));
    const std::string line = "veldoran: в файл протокола «" + name_ +
                             "» не записано блоков: " + std::to_string(kept_.size()) + " (" +
                             first_problem_.value_or(protocol_file_problem(EIO)) +
                             "); они выведены выше\n";
    write_all(STDERR_FILENO, in_locale_encoding(line));
    return false;
}

std::string protocol_file_problem(int error) {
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
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case ENXIO:
            return "это канал, из которого никто не читает";
        case EIO:
            return "ошибка ввода-вывода";
        default:
            return "системная ошибка " + std::to_string(error);
    }
}

std::string in_locale_encoding(const std::string& utf8) {
    std::string out;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (const char32_t ch : decode_utf8(utf8)) {
        const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state);
        if (length == static_cast<std::size_t>(-1)) {
            state = {};
            out += '?';
        } else {
            out.append(bytes, length);
        }
    }
    return out;
}

}  // namespace veldoran
