#include "platform/terminal/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <cwchar>

namespace veldoran {
namespace {

constexpr unsigned char kCtrlC = 3;
constexpr unsigned char kBell = 7;
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCtrlL = 12;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;
// Compacting the buffer costs a copy; done only once this much has been taken from its front.
constexpr std::size_t kCompactAfter = 4096;

// Keys the common xterm and VT terminals send whatever their description says: the Left
// arrow in both cursor modes, and the numeric keypad in its application mode, which another
// program may have left on.
const std::array<KeyString, 20> kCommonKeys{{
    {"\033[D", Key::of(KeyKind::Left)},  {"\033OD", Key::of(KeyKind::Left)},
    {"\033OM", Key::of(KeyKind::Enter)}, {"\033Op", Key::character('0')},
    {"\033Oq", Key::character('1')},     {"\033Or", Key::character('2')},
    {"\033Os", Key::character('3')},     {"\033Ot", Key::character('4')},
    {"\033Ou", Key::character('5')},     {"\033Ov", Key::character('6')},
    {"\033Ow", Key::character('7')},     {"\033Ox", Key::character('8')},
    {"\033Oy", Key::character('9')},     {"\033On", Key::character('.')},
    {"\033Ol", Key::character(',')},     {"\033Om", Key::character('-')},
    {"\033Ok", Key::character('+')},     {"\033Oj", Key::character('*')},
    {"\033Oo", Key::character('/')},     {"\033OX", Key::character('=')},
}};

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

const Key kIgnored = Key::of(KeyKind::Other);

}  // namespace

int locale_character_length(std::string_view bytes) {
    std::mbstate_t state{};
    wchar_t ch = 0;
    const std::size_t length = std::mbrtowc(&ch, bytes.data(), bytes.size(), &state);
    if (length == static_cast<std::size_t>(-2)) return 0;
    if (length == static_cast<std::size_t>(-1) || length == 0) return -1;
    return static_cast<int>(length);
}

KeyDecoder::KeyDecoder(const std::vector<KeyString>& terminal_keys,
                       CharacterLength character_length, char suspend_character)
    : known_(kCommonKeys.begin(), kCommonKeys.end()),
      character_length_(std::move(character_length)),
      suspend_character_(suspend_character) {
    // What the common keys send is what their keys are, whatever a description calls them (a
    // VT100's keypad corners are not those of an xterm's); the description adds its own
    // strings, and its other keys (function keys, other cursor keys) are known only so that
    // each is read whole and ignored.
    for (const KeyString& terminal_key : terminal_keys) {
        if (terminal_key.bytes.size() < 2 || terminal_key.bytes[0] != kEscape) continue;
        const bool known = std::any_of(known_.begin(), known_.end(), [&](const KeyString& one) {
            return one.bytes == terminal_key.bytes;
        });
        if (!known) known_.push_back(terminal_key);
    }
}

void KeyDecoder::feed(std::string_view bytes) {
    if (start_ >= kCompactAfter && start_ * 2 >= bytes_.size()) {
        bytes_.erase(0, start_);
        start_ = 0;
    }
    bytes_.append(bytes);
}

void KeyDecoder::clear() {
    bytes_.clear();
    start_ = 0;
}

std::optional<DecodedKey> KeyDecoder::next(std::chrono::milliseconds idle) {
    if (!holding()) {
        clear();
        return std::nullopt;
    }
    const std::string_view rest = std::string_view(bytes_).substr(start_);
    const auto first = static_cast<unsigned char>(rest[0]);
    std::optional<Match> match;
    if (first == kEscape) {
        match = escape(rest);
    } else if (first >= 0x80) {
        match = character(rest);
    } else {
        match = control(first);
    }
    if (match->length == 0) {
        if (idle < kEscapeTimeout) return std::nullopt;
        // Nothing more came: a lone Esc is the Esc key, anything else unfinished is ignored,
        // an unfinished character only by its first byte, so the next key is never lost.
        if (first != kEscape) {
            match = Match{1, kIgnored};
        } else if (rest.size() == 1) {
            match = Match{1, Key::of(KeyKind::Esc)};
        } else {
            match = Match{rest.size(), kIgnored};
        }
    }
    start_ += match->length;
    return DecodedKey{match->key, match->request};
}

KeyDecoder::Match KeyDecoder::control(unsigned char byte) const {
    if (suspend_character_ != 0 && byte == static_cast<unsigned char>(suspend_character_)) {
        return Match{1, kIgnored, TerminalRequest::suspend};
    }
    switch (byte) {
        case kCtrlL:
            return Match{1, kIgnored, TerminalRequest::repaint};
        case kCtrlC:
            return Match{1, Key::of(KeyKind::Break)};
        case kBackspace:
        case kDelete:
            return Match{1, Key::of(KeyKind::Backspace)};
        case kLineFeed:
        case kReturn:
            return Match{1, Key::of(KeyKind::Enter)};
        default:
            break;
    }
    if (in_range(byte, 32, 126)) return Match{1, Key::character(static_cast<char>(byte))};
    return Match{1, kIgnored};
}

std::optional<KeyDecoder::Match> KeyDecoder::character(std::string_view rest) const {
    const int length = character_length_(rest);
    if (length == 0) return Match{};
    return Match{length < 0 ? 1 : static_cast<std::size_t>(length), kIgnored};
}

// `rest` starts with Esc.
std::optional<KeyDecoder::Match> KeyDecoder::escape(std::string_view rest) const {
    if (const auto known = known_string(rest)) return known;
    if (rest.size() < 2) return Match{};
    switch (rest[1]) {
        case '\033':
            return Match{1, Key::of(KeyKind::Esc)};  // the second Esc starts afresh
        case '[':
            return control_sequence(rest);
        case 'O':
            return final_byte_after(rest, 2);
        case ']':  // operating system command
        case 'P':  // device control string
        case '_':  // application program command
        case '^':  // privacy message
        case 'X':  // start of string
            return control_string(rest);
        default:
            return alt_key(rest);
    }
}

// The longest key string that `rest` starts with; none yet while `rest` could still grow into
// a longer one.
std::optional<KeyDecoder::Match> KeyDecoder::known_string(std::string_view rest) const {
    std::optional<Match> best;
    bool could_grow = false;
    for (const KeyString& known : known_) {
        if (rest.starts_with(known.bytes)) {
            if (!best || known.bytes.size() > best->length)
                best = Match{known.bytes.size(), known.key};
        } else if (std::string_view(known.bytes).starts_with(rest)) {
            could_grow = true;
        }
    }
    if (could_grow) return Match{};
    return best;
}

// Esc [, then parameters and intermediates, then one final byte; the X10 mouse report is
// Esc [ M and three bytes of any value.
std::optional<KeyDecoder::Match> KeyDecoder::control_sequence(std::string_view rest) const {
    if (rest.size() < 3) return Match{};
    if (rest[2] == 'M') return rest.size() < 6 ? Match{} : Match{6, kIgnored};
    return final_byte_after(rest, 2);
}

// Parameter bytes (0x30..0x3F), intermediate bytes (0x20..0x2F), a final byte (0x40..0x7E).
// A byte that fits none ends the sequence before it, so a key typed after a broken sequence
// still counts.
std::optional<KeyDecoder::Match> KeyDecoder::final_byte_after(std::string_view rest,
                                                              std::size_t from) const {
    std::size_t at = from;
    while (at < rest.size() && in_range(static_cast<unsigned char>(rest[at]), 0x30, 0x3F)) ++at;
    while (at < rest.size() && in_range(static_cast<unsigned char>(rest[at]), 0x20, 0x2F)) ++at;
    if (at == rest.size()) return Match{};
    if (!in_range(static_cast<unsigned char>(rest[at]), 0x40, 0x7E)) return Match{at, kIgnored};
    return Match{at + 1, kIgnored};
}

// A string ended by the string terminator (Esc \) or, as terminals end titles, by BEL. Any
// other control byte (Enter, Ctrl+C ...) breaks it off and counts as itself.
std::optional<KeyDecoder::Match> KeyDecoder::control_string(std::string_view rest) const {
    for (std::size_t at = 2; at < rest.size(); ++at) {
        const auto byte = static_cast<unsigned char>(rest[at]);
        if (byte == kBell) return Match{at + 1, kIgnored};
        if (byte == kEscape) {
            if (at + 1 == rest.size()) return Match{};
            return Match{rest[at + 1] == '\\' ? at + 2 : at, kIgnored};
        }
        if (byte < 0x20) return Match{at, kIgnored};
    }
    return Match{};
}

// Esc and one character: a key pressed with Alt (or Meta), which means nothing here.
std::optional<KeyDecoder::Match> KeyDecoder::alt_key(std::string_view rest) const {
    if (static_cast<unsigned char>(rest[1]) < 0x80) return Match{2, kIgnored};
    const int length = character_length_(rest.substr(1));
    if (length == 0) return Match{};
    return Match{length < 0 ? 2 : 1 + static_cast<std::size_t>(length), kIgnored};
}

}  // namespace veldoran
