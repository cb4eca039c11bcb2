#include "platform/locale_setup.hpp"

#include <unistd.h>

#include <climits>
#include <clocale>
#include <cwchar>
#include <initializer_list>

#include "console/cp866.hpp"
#include "platform/write_all.hpp"

namespace veldoran {
namespace {

bool encodes_cyrillic() {
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    return std::wcrtomb(bytes, L'Ж', &state) != static_cast<std::size_t>(-1);
}

}  // namespace

void select_locale() {
    // Only the character type matters: the screens show no numbers, dates or system messages,
    // and loading every other category from the user's locale costs start-up time.
    std::setlocale(LC_CTYPE, "");
    if (encodes_cyrillic()) return;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr && encodes_cyrillic()) return;
    }
}

std::string in_locale_encoding(char32_t ch, char stand_in) {
    if (ch < 0x80) return std::string(1, static_cast<char>(ch));  // the same in every one
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state);
    if (length == static_cast<std::size_t>(-1)) return std::string(1, stand_in);
    return std::string(bytes, length);
}

std::string in_locale_encoding(std::string_view utf8) {
    std::string out;
    for (const char32_t ch : decode_utf8(utf8)) out += in_locale_encoding(ch, '?');
    return out;
}

void report(std::string_view message) {
    write_all(STDERR_FILENO, in_locale_encoding("veldoran: " + std::string(message) + "\n"));
}

}  // namespace veldoran
