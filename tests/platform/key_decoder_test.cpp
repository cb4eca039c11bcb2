#include "platform/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminfo.hpp"
#include "support/named_terminals.hpp"

namespace veldoran {
namespace {

using std::chrono::milliseconds;

// Keys by short names: a typed character as itself, "-" for a key that is ignored.
std::string name_of(const DecodedKey& decoded) {
    if (decoded.request == TerminalRequest::suspend) return "suspend";
    if (decoded.request == TerminalRequest::repaint) return "repaint";
    switch (decoded.key.kind) {
        case KeyKind::Character:
            return std::string(1, decoded.key.ch);
        case KeyKind::Backspace:
            return "Backspace";
        case KeyKind::Left:
            return "Left";
        case KeyKind::Esc:
            return "Esc";
        case KeyKind::Enter:
            return "Enter";
        case KeyKind::Break:
            return "Break";
        default:
            return "-";
    }
}

// Every key the bytes give while they keep coming, then what is left once the Esc timeout
// has passed with nothing more.
std::vector<std::string> keys_of(KeyDecoder& decoder, const std::string& bytes) {
    decoder.feed(bytes);
    std::vector<std::string> keys;
    while (const auto key = decoder.next(milliseconds(0))) keys.push_back(name_of(*key));
    while (const auto key = decoder.next(kEscapeTimeout)) keys.push_back(name_of(*key));
    return keys;
}

class Utf8Locale : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }

    KeyDecoder decoder_with(const std::vector<KeyString>& terminal_keys = {}) {
        return KeyDecoder(terminal_keys, locale_character_length, '\x1a');
    }

  private:
    std::string previous_;
};

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

TEST_F(Utf8Locale, TurnsTerminalBytesIntoProgramKeys) {
    const Case cases[] = {
        {"digits and a blank", "7 ~", {"7", " ", "~"}},
        {"carriage return and line feed", "\r\n", {"Enter", "Enter"}},
        {"backspace as ^H and as DEL", "\b\x7f", {"Backspace", "Backspace"}},
        {"ctrl+c is the break", "\x03", {"Break"}},
        {"ctrl+z suspends", "1\x1a", {"1", "suspend"}},
        {"ctrl+l repaints",
         "2\x0c"
         "3",
         {"2", "repaint", "3"}},
        {"other controls", "\x01\t\x1c", {"-", "-", "-"}},
        {"a lone Esc, once nothing follows", "\x1b", {"Esc"}},
        {"Esc twice", "\x1b\x1b", {"Esc", "Esc"}},
        {"left arrow, normal cursor mode", "\x1b[D", {"Left"}},
        {"left arrow, application cursor mode", "\x1bOD", {"Left"}},
        {"keypad digits, application mode", "\x1bOq\x1bOp\x1bOn", {"1", "0", "."}},
        {"keypad enter, application mode", "\x1bOM", {"Enter"}},
        {"other cursor and function keys",
         "\x1b[A\x1bOP\x1b[11~\x1b[1;5C\x1b[200~",
         {"-", "-", "-", "-", "-"}},
        {"a Cyrillic letter", "Ж", {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder = decoder_with();
        EXPECT_EQ(keys_of(decoder, c.bytes), c.keys);
    }
}

TEST_F(Utf8Locale, EachSequenceAndAltKeyIsOneIgnoredKey) {
    const Case cases[] = {
        {"Alt+digit",
         "12\x1b"
         "1",
         {"1", "2", "-"}},
        {"Alt+letter, Alt+Enter, Alt+Backspace", "\x1bx\x1b\r\x1b\x7f", {"-", "-", "-"}},
        {"Alt+Cyrillic letter", "\x1bЖ5", {"-", "5"}},
        {"SGR mouse report", "\x1b[<0;10;5M\x1b[<0;10;5m1", {"-", "-", "1"}},
        {"X10 mouse report", "\x1b[M !!2", {"-", "2"}},
        {"OSC ended by BEL",
         "\x1b]0;title\x07"
         "3",
         {"-", "3"}},
        {"OSC ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\4", {"-", "4"}},
        {"DCS, APC and PM", "\x1bP1$r0m\x1b\\\x1b_app\x1b\\\x1b^pm\x1b\\5", {"-", "-", "-", "5"}},
        {"bracketed paste markers around digits", "\x1b[200~12\x1b[201~", {"-", "1", "2", "-"}},
        {"a sequence broken by Enter", "\x1b[1\r", {"-", "Enter"}},
        {"a string broken by Enter", "\x1b]0;ti\r", {"-", "Enter"}},
        {"a string broken by Ctrl+C", "\x1bPab\x03", {"-", "Break"}},
        {"an unfinished sequence, then nothing", "\x1b[12;", {"-"}},
        {"an unfinished string, then nothing", "\x1b]0;tit", {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder = decoder_with();
        EXPECT_EQ(keys_of(decoder, c.bytes), c.keys);
    }
}

TEST_F(Utf8Locale, BytesThatAreNoCharacterNeverSwallowTheNextKey) {
    const Case cases[] = {
        {"0xff before Enter", "9\xff\r", {"9", "-", "Enter"}},
        {"0xff between digits",
         "12\xff"
         "134",
         {"1", "2", "-", "1", "3", "4"}},
        {"a lone lead byte 0xc3", "\xc3\r", {"-", "Enter"}},
        {"a lone lead byte 0xe2",
         "\xe2"
         "1",
         {"-", "1"}},
        {"a lone continuation byte", "\x80\r", {"-", "Enter"}},
        {"an overlong lead byte",
         "\xc0\xaf"
         "2",
         {"-", "-", "2"}},
        {"a lead byte at the very end", "3\xc3", {"3", "-"}},
        {"Esc and an invalid byte",
         "\x1b\xff"
         "4",
         {"-", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder = decoder_with();
        EXPECT_EQ(keys_of(decoder, c.bytes), c.keys);
    }
}

TEST_F(Utf8Locale, WaitsForTheRestOfAKeyOnlyUntilTheTimeout) {
    KeyDecoder decoder = decoder_with();
    decoder.feed("\x1b");
    EXPECT_FALSE(decoder.next(milliseconds(0))) << "the rest of a sequence may be on its way";
    EXPECT_FALSE(decoder.next(kEscapeTimeout - milliseconds(1)));
    decoder.feed("[D");
    EXPECT_EQ(keys_of(decoder, ""), std::vector<std::string>{"Left"});

    decoder.feed("\xd0");  // the first half of a Cyrillic letter
    EXPECT_FALSE(decoder.next(milliseconds(0)));
    EXPECT_EQ(keys_of(decoder,
                      "\x96"
                      "5"),
              (std::vector<std::string>{"-", "5"}));

    decoder.feed("\xd0");
    EXPECT_FALSE(decoder.next(milliseconds(0)));
    EXPECT_EQ(keys_of(decoder, "\r"), (std::vector<std::string>{"-", "Enter"}));
    EXPECT_FALSE(decoder.holding());
}

TEST_F(Utf8Locale, TheTerminalsOwnKeyStringsAddToTheCommonOnes) {
    KeyDecoder decoder = decoder_with({
        {"\x1b[[A", Key::of(KeyKind::Other)},   // a function key of the Linux console
        {"\x1b[Q", Key::of(KeyKind::Left)},     // a terminal with an unusual Left arrow
        {"\x1b[G", Key::character('5')},        // the Linux keypad's centre (kb2)
        {"\x1bOq", Key::character('7')},        // a VT100's keypad "upper left" (ka1): its 1
        {"\x1b[D", Key::of(KeyKind::Other)},    // known as some other key: stays Left
        {"\x08", Key::of(KeyKind::Backspace)},  // kbs without Esc is a control byte anyway
    });
    EXPECT_EQ(keys_of(decoder, "\x1b[[A\x1b[Q\x1b[G\x1bOq\x1b[D\x08"),
              (std::vector<std::string>{"-", "Left", "5", "1", "Left", "Backspace"}));
}

class NamedTerminals : public Utf8Locale {
  protected:
    void SetUp() override {
        Utf8Locale::SetUp();
        if (const char* term = std::getenv("TERM")) saved_ = term;
    }
    void TearDown() override {
        if (saved_.empty()) {
            unsetenv("TERM");
        } else {
            setenv("TERM", saved_.c_str(), 1);
        }
        Utf8Locale::TearDown();
    }

  private:
    std::string saved_;
};

// A cursor key (arrows, Home, End) as the other cursor mode sends it: "\E[A" and "\EOA"; empty
// for every other key.
std::string in_other_cursor_mode(const std::string& bytes) {
    if (bytes.size() != 3 || bytes[0] != '\x1b' ||
        std::string_view("ABCDHF").find(bytes[2]) == std::string_view::npos) {
        return {};
    }
    if (bytes[1] == '[') return "\x1bO" + bytes.substr(2);
    if (bytes[1] == 'O') return "\x1b[" + bytes.substr(2);
    return {};
}

// The key on a VT keypad that sends `bytes` in application mode ("\EOp" to "\EOy", "\EOn" ...),
// whatever a description calls it; empty for every other key.
std::string vt_keypad_key(const std::string& bytes) {
    constexpr std::string_view kFinals = "pqrstuvwxynlmM";
    constexpr std::array<const char*, 14> kKeys{"0", "1", "2", "3", "4", "5", "6",
                                                "7", "8", "9", ".", ",", "-", "Enter"};
    if (bytes.size() != 3 || bytes.compare(0, 2, "\x1bO") != 0) return {};
    const std::size_t at = kFinals.find(bytes[2]);
    return at == std::string_view::npos ? std::string() : kKeys[at];
}

std::string printable(const std::string& bytes) {
    std::string shown;
    for (const char byte : bytes)
        shown += byte == '\x1b' ? std::string("\\E") : std::string(1, byte);
    return shown;
}

// Each key string of each description, and each cursor key in the other cursor mode as well, is
// one key with its meaning (an ignored key where it has none), and the digit typed after it is
// never swallowed; the keypad's keys in its application mode are the digits on them, the Left
// arrow is Left in both cursor modes.
TEST_F(NamedTerminals, EveryKeyStringIsOneKeyInBothCursorModes) {
    const std::vector<std::string> terms = named_terminals();
    ASSERT_FALSE(terms.empty());
    for (const std::string& term : terms) {
        setenv("TERM", term.c_str(), 1);
        ASSERT_EQ(terminfo::load(-1), terminfo::Loaded::yes) << term;
        const std::vector<KeyString> described = terminfo::key_strings();
        ASSERT_FALSE(described.empty()) << term;
        std::vector<KeyString> sent = described;
        for (const KeyString& key : described) {
            const std::string twin = in_other_cursor_mode(key.bytes);
            if (!twin.empty()) sent.push_back({twin, key.key});
        }
        KeyDecoder decoder(described, locale_character_length, '\x1a');
        for (const KeyString& key : sent) {
            SCOPED_TRACE(std::string(term) + " " + printable(key.bytes));
            const std::vector<std::string> keys = keys_of(decoder, key.bytes + "5");
            ASSERT_EQ(keys.size(), 2u);
            EXPECT_EQ(keys[1], "5");
            const std::string meaning = vt_keypad_key(key.bytes);
            if (!meaning.empty()) {
                EXPECT_EQ(keys[0], meaning);
            } else if (key.key.kind != KeyKind::Other) {
                EXPECT_EQ(keys[0], name_of(DecodedKey{key.key}));
            }
        }
        SCOPED_TRACE(term);
        EXPECT_EQ(keys_of(decoder, "\x1b[D\x1bOD\x1bOp\x1bOy\x1bOM"),
                  (std::vector<std::string>{"Left", "Left", "0", "9", "Enter"}));
    }
}

TEST(KeyDecoder, AnEightBitEncodingHasItsOwnInvalidBytes) {
    // CP1251 has no character at 0x98; every other byte is one.
    KeyDecoder decoder(
        {},
        [](std::string_view bytes) {
            return static_cast<unsigned char>(bytes[0]) == 0x98 ? -1 : 1;
        },
        '\x1a');
    EXPECT_EQ(keys_of(decoder, "9\x98\r\xc6\xe8"),
              (std::vector<std::string>{"9", "-", "Enter", "-", "-"}));
}

TEST(KeyDecoder, ALongPasteIsTakenKeyByKeyInOrder) {
    KeyDecoder decoder(
        {}, [](std::string_view) { return 1; }, '\0');
    std::string paste;
    for (int i = 0; i < 100000; ++i) paste += static_cast<char>('0' + i % 10);
    decoder.feed(paste);
    for (int i = 0; i < 100000; ++i) {
        const auto key = decoder.next(milliseconds(0));
        ASSERT_TRUE(key);
        ASSERT_EQ(key->key, Key::character(static_cast<char>('0' + i % 10))) << i;
        if (i % 4096 == 0) decoder.feed("");  // compacts what was taken
    }
    EXPECT_FALSE(decoder.next(milliseconds(0)));
}

}  // namespace
}  // namespace veldoran
