#include "platform/terminal/terminfo.hpp"

// term.h (libtinfo's own header) defines capability names as macros (columns, lines,
// clear_screen ...): it is kept to this one file.
#include <term.h>

#include <array>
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

// tputs hands its bytes to a function of one int; they are collected here.
std::string* g_collected = nullptr;

int collect(int byte) {
    g_collected->push_back(static_cast<char>(byte));
    return byte;
}

std::string padded(const char* stored) {
    std::string bytes;
    if (stored == nullptr) return bytes;
    g_collected = &bytes;
    tputs(stored, 1, collect);
    g_collected = nullptr;
    return bytes;
}

const char* stored(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
    return value;
}

Key meaning_of(std::string_view name) {
    for (const NamedKey& named : kNamedKeys) {
        if (name == named.name) return named.key;
    }
    return Key::of(KeyKind::Other);
}

}  // namespace

bool load(int fd) {
    if (cur_term != nullptr) del_curterm(cur_term);
    int error = 0;
    if (setupterm(nullptr, fd, &error) != 0) return false;  // OK is 0
    return stored("cup") != nullptr;
}

std::string capability(const char* name) {
    return padded(stored(name));
}

std::string with_parameters(const char* name, int first, int second) {
    const char* format = stored(name);
    if (format == nullptr) return {};
    return padded(tiparm(format, first, second));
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
