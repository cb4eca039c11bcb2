#pragma once
// The terminal's description from the terminfo database, read through libtinfo alone (no
// curses screen). Every string that goes to the terminal passes through tputs, which turns
// padding marks such as $<5> into the delay the line needs, or into nothing.

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.hpp"

namespace veldoran::terminfo {

// Loads the description of $TERM for the terminal on `fd`; false when there is none, or when
// it cannot put the cursor at a given place.
bool load(int fd);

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
