#pragma once
// Turns the bytes a terminal sends into the program's keys. Pure: the terminal's own key
// strings and the locale's character rule come in, time comes in as the idle time since the
// last byte, keys go out.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"

namespace veldoran {

// Long enough for a terminal's escape sequence to arrive whole, short enough to feel instant.
inline constexpr std::chrono::milliseconds kEscapeTimeout{25};

// A key string from the terminal's description (kbs, kcub1, kent, ka1 ...) and what it means.
struct KeyString {
    std::string bytes;
    Key key;
};

// The length of the character at the start of `bytes` (which begins with a byte from 128 up):
// its length when valid, 0 when more bytes are needed, -1 when it is not a character.
using CharacterLength = std::function<int(std::string_view bytes)>;

// The rule of the locale's own encoding (UTF-8, KOI8-R, CP1251 ...).
int locale_character_length(std::string_view bytes);

// What a key asks of the terminal itself, never of the program.
enum class TerminalRequest {
    none,
    suspend,  // the terminal's suspend character (Ctrl+Z): stop like a shell job
    repaint,  // Ctrl+L: paint the whole screen again
};

struct DecodedKey {
    Key key;
    TerminalRequest request = TerminalRequest::none;
};

class KeyDecoder {
  public:
    KeyDecoder(const std::vector<KeyString>& terminal_keys, CharacterLength character_length,
               char suspend_character);

    void feed(std::string_view bytes);
    // The next whole key. An Esc or a sequence still unfinished after kEscapeTimeout of
    // `idle` (the time since the last byte came) is taken as it stands.
    std::optional<DecodedKey> next(std::chrono::milliseconds idle);
    // Bytes wait for the rest of a sequence or character.
    bool holding() const { return start_ < bytes_.size(); }
    void clear();

  private:
    struct Match {
        std::size_t length = 0;  // 0: more bytes are needed
        Key key;
        TerminalRequest request = TerminalRequest::none;
    };

    std::optional<Match> escape(std::string_view rest) const;
    std::optional<Match> known_string(std::string_view rest) const;
    std::optional<Match> control_sequence(std::string_view rest) const;
    std::optional<Match> final_byte_after(std::string_view rest, std::size_t from) const;
    std::optional<Match> control_string(std::string_view rest) const;
    std::optional<Match> alt_key(std::string_view rest) const;
    std::optional<Match> character(std::string_view rest) const;
    Match control(unsigned char byte) const;

    std::vector<KeyString> known_;
    CharacterLength character_length_;
    char suspend_character_;
    std::string bytes_;
    std::size_t start_ = 0;
};

}  // namespace veldoran
