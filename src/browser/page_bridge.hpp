#pragma once
// The calls between the program and its page. The page's side is the object handed to the
// module factory as `veldoranPage` (web/src/program.js); nothing else in C++ knows about it.

#include <cstdint>

#include "console/tone_timeline.hpp"

namespace veldoran::page {

// Key codes the page sends: printable ASCII as itself, and these.
inline constexpr int kBreakCode = 3;
inline constexpr int kBackspaceCode = 8;
inline constexpr int kEnterCode = 13;
inline constexpr int kEscCode = 27;
inline constexpr int kLeftCode = 256;

// Two words a cell: the character, then foreground | background << 8 | blink << 16.
inline constexpr int kWordsPerCell = 2;

// `outline` is the screen's outline as JSON (page_outline.hpp), handed over beside the cells.
void present(const std::uint32_t* cells, int cursor_row, int cursor_column, bool cursor_visible,
             int border, const char* outline);
// Waits (the page runs on) until a key comes.
int next_key();
void discard_keys();
// The page's clock in seconds, which the tones' timeline runs on.
double tone_clock();
// Hands the page's player a scheduled tone, its times on that clock, with what of it may sound.
void sound_tone(bool starts_run, double start, double end, double pitch_hz,
                const Audibility& audibility);
// Waits (the page runs on) until the page's clock reads `time`.
void wait_for_clock(double time);
void program_ended(int status, const char* failure);
// The status the page ends the program with when the WebAssembly fails under it (an exception
// this build does not catch, a trap), told once at the start.
void failures_end_with(int status);

}  // namespace veldoran::page
