#include "platform/locale_setup.hpp"

#include <climits>
#include <clocale>
#include <cwchar>
#include <initializer_list>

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

}  // namespace veldoran
