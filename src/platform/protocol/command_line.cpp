// platform/protocol/: the command line, the protocol's file or standard output, the local clock.
#include "platform/protocol/command_line.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "platform/locale_setup.hpp"
#include "protocol/block.hpp"

namespace veldoran {
namespace {

// usage_text spells out the exit statuses 2 and 3 as plain digits, so changing either constant
// means changing that text as well.
constexpr int kWrongUsage = 2;
constexpr int kProtocolNotWritten = 3;
constexpr std::string_view kProtocolOption = "--protocol";

Arguments wrong(std::string problem) {
    return {Arguments::Action::usage_error, std::nullopt, std::move(problem)};
}

// 0, or the errno of a failed write.
int print(int fd, const std::string& utf8) {
    return write_all(fd, in_locale_encoding(utf8));
}

// --help and --version: text that cannot be written (a full disk, a closed standard output) is
// a failure, as in other command-line programs.
int print_text(const std::string& utf8, const std::string& what) {
    const int error = print(STDOUT_FILENO, utf8);
    if (error == 0) return 0;
    report(what + " не выведена: " + output_problem(error));
    // An unwritable help or version text ends with the same status 2 as a wrong call.
    return kWrongUsage;
}

// The screen and the keys on the controlling terminal, as full-screen programs that print a
// result do, when standard output takes the protocol. Without a controlling terminal nothing
// moves, and the program says that it needs a terminal.
void use_controlling_terminal() {
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (terminal < 0) return;
    ::dup2(terminal, STDIN_FILENO);
    ::dup2(terminal, STDOUT_FILENO);
    // If the program was started with a standard descriptor closed, open may return 0, 1 or 2
    // itself. Closing it then would undo what the two dup2 calls have just set up, so only a
    // higher number is closed.
    if (terminal > STDERR_FILENO) ::close(terminal);
}

}  // namespace

std::variant<ProtocolOutput, std::string> CommandLine::open_output(const std::string& target) {
    if (target != "-") return ProtocolOutput::open_file(target);
    // Standard output is the screen here, so the blocks are kept in memory and printed by finish.
    if (::isatty(STDOUT_FILENO) != 0) return ProtocolOutput::at_end();
    // The writer captures this object, so it must stay at its address while output_ can still
    // write. block_written_ is looked up at each write, which lets the callback be set after
    // start.
    auto output = ProtocolOutput::stream(STDOUT_FILENO, [this](int fd, std::string_view bytes) {
        const int error = write_all(fd, bytes);
        // Runs after a failed write too, since part of the block may already have gone out.
        if (block_written_) block_written_();
        return error;
    });
    // The order matters: stream has already duplicated the old standard output to a descriptor
    // above 2, so pointing descriptor 1 at the terminal leaves the protocol going where the user
    // sent it.
    if (std::holds_alternative<ProtocolOutput>(output)) use_controlling_terminal();
    return output;
}

Arguments parse_arguments(std::span<const std::string_view> arguments) {
    Arguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Help and version win over whatever follows them, but a mistake to their left is reported
        // first.
        if (argument == "--help") return {Arguments::Action::help, std::nullopt, {}};
        if (argument == "--version") return {Arguments::Action::version, std::nullopt, {}};
        std::optional<std::string_view> target;
        if (argument == kProtocolOption) {
            if (i + 1 == arguments.size()) return wrong("после --protocol нужно имя файла или -");
            // The next argument is taken whatever it looks like: "--protocol --help" names a file
            // called "--help".
            target = arguments[++i];
        } else if (argument.starts_with(std::string(kProtocolOption) + "=")) {
            // For "--protocol=a.txt" the option is 10 characters long, so the value starts at
            // index 11: "a.txt". With nothing after the sign the value is empty and is refused
            // below.
            target = argument.substr(kProtocolOption.size() + 1);
        } else if (argument.starts_with("-") && argument != "-") {
            return wrong("неизвестный параметр «" + std::string(argument) + "»");
        } else {
            // A lone "-" without the option before it ends up here too.
            return wrong("лишний аргумент «" + std::string(argument) + "»");
        }
        // A repeat is refused even when both name the same file.
        if (parsed.protocol) return wrong("параметр --protocol задан дважды");
        if (target->empty()) return wrong("после --protocol нужно имя файла или -");
        parsed.protocol = std::string(*target);
    }
    return parsed;
}

std::string usage_text() {
    return std::string(
               "Использование: veldoran [--protocol ФАЙЛ | --protocol -]\n"
               "Помощь в неотложной неврологии: четыре консультации на экране 80x25.\n"
               "\n"
               "  --protocol ФАЙЛ  дописывать в ФАЙЛ протокол каждой консультации: время начала\n"
               "                   («Дата и время») и окончания («Дата и время окончания»),\n"
               "                   ответы, суммы баллов, правило и заключение. Файл создаётся\n"
               "                   с правами 0600; символическая ссылка не допускается; файл,\n"
               "                   для блока в котором нет места на диске, не принимается.\n"
               "                   Пока файл заблокирован другой программой (flock), блок ждёт;\n"
               "                   в конце работы программа ждёт блокировку до ") +
           std::to_string(ProtocolOutput::kLockWaitAtEnd.count()) +
           " с\n"
           "  --protocol -     выводить протоколы на стандартный вывод: на терминал после\n"
           "                   выхода, в файл или канал по окончании каждой консультации\n"
           "  --help           показать эту справку и выйти\n"
           "  --version        показать версию и выйти\n"
           "\n"
           "Ctrl+L при любом вопросе рисует весь экран заново; набранный ответ остаётся.\n"
           "\n"
           "Коды выхода: 0 - обычное завершение, 2 - неверный вызов или файл протокола\n"
           "не открывается (или в нём нет места), 3 - часть протокола не записана\n"
           "(она выведена в stderr).\n";
}

namespace {
std::string version_text() {
    return program_identity() +
           "\nЛицензия MIT: программу можно свободно использовать, изменять и распространять;\n"
           "она предоставляется «как есть», без каких-либо гарантий.\n";
}
}  // namespace

std::optional<int> CommandLine::start(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and starting at argv + 1 would put the
    // beginning of the range past its end.
    std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Arguments parsed = parse_arguments(arguments);
    switch (parsed.action) {
        case Arguments::Action::help:
            return print_text(usage_text(), "справка");
        case Arguments::Action::version:
            return print_text(version_text(), "версия");
        case Arguments::Action::usage_error:
            report(parsed.problem);
            // The result is ignored: the status is 2 whether or not the text could be written.
            print(STDERR_FILENO, usage_text());
            return kWrongUsage;
        case Arguments::Action::run:
            break;
    }
    // Without the option output_ stays empty, which the methods below check for.
    if (!parsed.protocol) return std::nullopt;
    auto opened = open_output(*parsed.protocol);
    if (auto* problem = std::get_if<std::string>(&opened)) {
        report("не удаётся открыть файл протокола «" + *parsed.protocol + "»: " + *problem);
        return kWrongUsage;
    }
    // The move leaves -1 in the source's descriptors, so destroying `opened` does not close the
    // file. output_ must be filled before the recorder is built on it.
    output_.emplace(std::move(std::get<ProtocolOutput>(opened)));
    recorder_ = ProtocolRecorder(clock_, *output_);
    return std::nullopt;
}

int CommandLine::write_held_back() {
    // Without a protocol the answer is -1, the same as when no block is waiting, so no retry is
    // due.
    return output_ ? output_->write_held_back() : -1;
}

int CommandLine::ending_signal() const {
    // Meaningful only after finish, whose wait for the lock is where a signal gets recorded.
    return output_ ? output_->ending_signal() : 0;
}

int CommandLine::finish(int status) {
    // A lost block replaces the given status, even a nonzero one: 0 or 2 becomes 3.
    if (!output_ || output_->finish()) return status;
    return kProtocolNotWritten;
}

}  // namespace veldoran
