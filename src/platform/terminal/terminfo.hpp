#pragma once
// The terminal's description from the terminfo database, read through libtinfo alone (no
// curses screen). Every string that goes to the terminal leaves its padding marks behind.

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.hpp"

namespace veldoran::terminfo {

enum class Loaded {
    yes,
    unusable,       // none for $TERM, or one that cannot place the cursor or could fault
    no_descriptor,  // none could be opened to read it (ulimit -n)
};

// Loads the description of $TERM for the terminal on `fd`, and checks every capability the
// program fills with numbers before anything is sent.
Loaded load(int fd);

// A capability's bytes without its padding marks ($<5>, $<20/>). The delays they ask for matter
// only to terminals of old on slow lines, and the program collects its bytes before it writes
// them: there a delay would only stall it, for as long as a description says (minutes).
std::string without_padding(std::string_view stored);

// Whether a parameterized capability takes only numbers (as the program passes), in % codes
// tiparm knows.
bool takes_only_numbers(std::string_view format);

// A string capability ready to send; "" when the terminal lacks it.
std::string capability(const char* name);
// A capability with its parameters filled in, ready to send; "" when the terminal lacks it.
std::string with_parameters(const char* name, int first, int second = 0);
bool has(const char* name);
// A numeric capability; -1 when absent.
int number(const char* name);
bool flag(const char* name);

// Every key string in the description: the few the program reads with their meaning, all
// others as keys to ignore.
std::vector<KeyString> key_strings();

}  // namespace veldoran::terminfo
