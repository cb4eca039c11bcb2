#include "platform/terminal/terminfo.hpp"

// Before term.h, whose macros would rename its members.
#include "platform/terminal/screen_painter.hpp"

// term.h (libtinfo's own header) defines capability names as macros (columns, lines,
// clear_screen ...): it is kept to this one file.
#include <fcntl.h>
#include <pthread.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace veldoran::terminfo {
namespace {

struct NamedKey {
    const char* name;
    Key key;
};

const std::array<NamedKey, 8> kNamedKeys{{
    {"kbs", Key::of(KeyKind::Backspace)},
    {"kcub1", Key::of(KeyKind::Left)},
    {"kent", Key::of(KeyKind::Enter)},
    // The keypad's corners and centre, by their place in its grid.
    {"ka1", Key::character('7')},
    {"ka3", Key::character('9')},
    {"kb2", Key::character('5')},
    {"kc1", Key::character('1')},
    {"kc3", Key::character('3')},
}};

const char* stored(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
    return value;
}

// The capabilities the program fills with numbers: the cursor's place and the colours.
constexpr std::array<const char*, 5> kWithNumbers{"cup", "setaf", "setab", "setf", "setb"};
// The places and colours the program asks for lie within these.
constexpr int kLastPlace = kLargestSide - 1;
constexpr int kLastColour = 15;

// The length of the % code at the start of `code` (after its %) when it takes and gives only
// numbers, 0 when it is not one. tiparm takes a parameter that a code prints or measures as a
// string (%s, %l) as an address, so a number there would crash it; a code tiparm does not know
// is as suspect.
std::size_t numeric_code_length(std::string_view code) {
    if (code.empty()) return 0;
    const char first = code[0];
    if (std::string_view("%c+-*/m&|^=><AO!~i?te;").find(first) != std::string_view::npos) return 1;
    if (first == 'p') return code.size() > 1 && code[1] >= '1' && code[1] <= '9' ? 2 : 0;
    if (first == 'P' || first == 'g') {
        return code.size() > 1 && std::isalpha(static_cast<unsigned char>(code[1])) != 0 ? 2 : 0;
    }
    if (first == '\'') return code.size() > 2 && code[2] == '\'' ? 3 : 0;
    if (first == '{') {
        const std::size_t close = code.find('}');
        if (close == std::string_view::npos || close == 1) return 0;
        for (std::size_t i = 1; i < close; ++i) {
            if (std::isdigit(static_cast<unsigned char>(code[i])) == 0) return 0;
        }
        return close + 1;
    }
    // A printf-like conversion: [:][flags][width][.precision] and d, o, x or X.
    std::size_t at = code[0] == ':' ? 1 : 0;
    while (at < code.size() && std::string_view("-+# ").find(code[at]) != std::string_view::npos)
        ++at;
    while (at < code.size() && std::isdigit(static_cast<unsigned char>(code[at])) != 0) ++at;
    if (at < code.size() && code[at] == '.') ++at;
    while (at < code.size() && std::isdigit(static_cast<unsigned char>(code[at])) != 0) ++at;
    if (at < code.size() && std::string_view("doxX").find(code[at]) != std::string_view::npos)
        return at + 1;
    return 0;
}

// The length of the padding mark at the start of `text` ($<5>, $<2.5*>, $<20/>), 0 when none
// stands there.
std::size_t padding_length(std::string_view text) {
    if (!text.starts_with("$<")) return 0;
    std::size_t at = 2;
    while (at < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[at])) != 0 || text[at] == '.')) {
        ++at;
    }
    if (at == 2) return 0;
    while (at < text.size() && (text[at] == '*' || text[at] == '/')) ++at;
    return at < text.size() && text[at] == '>' ? at + 1 : 0;
}

}  // namespace

std::string without_padding(std::string_view stored) {
    std::string bytes;
    for (std::size_t at = 0; at < stored.size();) {
        if (const std::size_t mark = padding_length(stored.substr(at))) {
            at += mark;
        } else {
            bytes += stored[at++];
        }
    }
    return bytes;
}

bool takes_only_numbers(std::string_view format) {
    for (std::size_t at = format.find('%'); at != std::string_view::npos;
         at = format.find('%', at)) {
        const std::size_t length = numeric_code_length(format.substr(at + 1));
        if (length == 0) return false;
        at += 1 + length;
    }
    return true;
}

namespace {

// tiparm takes as many numbers as the string names (%p1 to %p9): all nine are passed, so that a
// description naming more than the program means never has it read past them.
const char* filled(const char* format, int first, int second) {
    return tiparm(format, first, second, 0, 0, 0, 0, 0, 0, 0);
}

// Each capability filled with numbers takes numbers only and gives bytes for the places and
// colours asked of it; cup gives something, and a different string for a different place.
bool filled_safely(std::string_view name, const char* format) {
    if (!takes_only_numbers(format)) return false;
    if (name != "cup") {
        return filled(format, 0, 0) != nullptr && filled(format, kLastColour, 0) != nullptr;
    }
    const char* first = filled(format, 0, 0);
    if (first == nullptr || *first == '\0') return false;
    const std::string at_start = first;
    const char* at_end = filled(format, kLastPlace, kLastPlace);
    return at_end != nullptr && at_start != at_end;
}

struct SetUp {
    int fd;
    bool done = false;
};

void* set_up_here(void* argument) {
    auto* job = static_cast<SetUp*>(argument);
    int error = 0;
    job->done = setupterm(nullptr, job->fd, &error) == 0;  // OK is 0
    return nullptr;
}

// libtinfo's reader keeps a whole entry on the stack several times over (more than 100 KB):
// it runs on a thread of its own with room to spare, so a small stack limit (ulimit -s)
// cannot end the program here.
constexpr std::size_t kReaderStack = 1024 * 1024;

bool set_up(int fd) {
    SetUp job{fd};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kReaderStack);
    pthread_t reader;
    const bool started = pthread_create(&reader, &attributes, set_up_here, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        pthread_join(reader, nullptr);
    } else {
        set_up_here(&job);
    }
    return job.done;
}

// The description is read from a file: without a descriptor to spare it cannot be, whatever
// TERM says.
bool descriptor_to_spare() {
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) close(probe);
    return probe >= 0 || (errno != EMFILE && errno != ENFILE);
}

Key meaning_of(std::string_view name) {
    for (const NamedKey& named : kNamedKeys) {
        if (name == named.name) return named.key;
    }
    return Key::of(KeyKind::Other);
}

}  // namespace

Loaded load(int fd) {
    if (cur_term != nullptr) del_curterm(cur_term);
    if (!set_up(fd)) return descriptor_to_spare() ? Loaded::unusable : Loaded::no_descriptor;
    if (stored("cup") == nullptr) return Loaded::unusable;
    for (const char* name : kWithNumbers) {
        if (const char* format = stored(name); format != nullptr && !filled_safely(name, format))
            return Loaded::unusable;
    }
    return Loaded::yes;
}

std::string capability(const char* name) {
    const char* bytes = stored(name);
    return bytes == nullptr ? std::string() : without_padding(bytes);
}

std::string with_parameters(const char* name, int first, int second) {
    const char* format = stored(name);
    if (format == nullptr) return {};
    const char* bytes = filled(format, first, second);
    return bytes == nullptr ? std::string() : without_padding(bytes);
}

bool has(const char* name) {
    return stored(name) != nullptr;
}

int number(const char* name) {
    const int value = tigetnum(name);
    return value < 0 ? -1 : value;
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

std::vector<KeyString> key_strings() {
    std::vector<KeyString> keys;
    for (std::size_t i = 0; strnames[i] != nullptr; ++i) {
        const std::string_view name = strnames[i];
        // The mouse's prefix is no key: the report that follows it is read whole elsewhere.
        if (!name.starts_with("k") || name == "kmous") continue;
        if (const char* bytes = stored(strnames[i])) keys.push_back({bytes, meaning_of(name)});
    }
    return keys;
}

}  // namespace veldoran::terminfo
