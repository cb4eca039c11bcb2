#pragma once
// The keys the program tells apart; everything else arrives as `Other` and is ignored.

namespace veldoran {

enum class KeyKind {
    Character,  // printable ASCII 32..126, in `ch`
    Backspace,
    Left,
    Esc,
    Enter,
    Break,      // Ctrl+C / Ctrl+Break: marks the program for ending
    Terminate,  // the session is going away (SIGTERM, SIGHUP, SIGQUIT), in `signal`
    Other,
};

struct Key {
    KeyKind kind = KeyKind::Other;
    char ch = 0;
    int signal = 0;

    static Key character(char c) { return {KeyKind::Character, c, 0}; }
    static Key of(KeyKind kind) { return {kind, 0, 0}; }
    static Key terminate(int signal) { return {KeyKind::Terminate, 0, signal}; }
    bool operator==(const Key&) const = default;
};

}  // namespace veldoran
