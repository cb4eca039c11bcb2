/*
 * Wraps the methods of the page's veldoranPage object in typed C++ functions. Each wrapper calls
 * one JavaScript stub, turning bools into ints and structs into plain numbers on the way. The
 * stubs for the next key and for the clock wait are asynchronous and suspend the program while the
 * page runs on; the others return at once.
 */
#include "browser/page_bridge.hpp"

#include <emscripten/emscripten.h>

#include "console/screen.hpp"

// page_present's JavaScript hands the page this many words.
static_assert(veldoran::kRows * veldoran::kColumns * veldoran::page::kWordsPerCell == 25 * 80 * 2);

// EM_ASYNC_JS calls suspend the program (Asyncify) until the page's promise settles.
// clang-format off
EM_JS(void, page_present, (const std::uint32_t* cells, int row, int column, int visible, int border,
                          const char* outline), {
    Module.veldoranPage.present(HEAPU32.subarray(cells >> 2, (cells >> 2) + 25 * 80 * 2),
                                row, column, visible !== 0, border, UTF8ToString(outline));
});
// The pause happens inside this call, so C++ sees an ordinary blocking function that returns the
// key's code.
EM_ASYNC_JS(int, page_next_key, (), { return await Module.veldoranPage.nextKey(); });
EM_JS(void, page_discard_keys, (), { Module.veldoranPage.discardKeys(); });
EM_JS(double, page_tone_clock, (), { return Module.veldoranPage.tones.now(); });
// The audibility limits cross as three separate doubles and are put back into an object here. A
// new limit has to be added to these parameters, to that object and to the call in sound_tone.
EM_JS(void, page_sound_tone, (int starts_run, double start, double end, double pitch,
                              double fade_seconds, double silent_from_hz,
                              double silent_from_rate_share), {
    Module.veldoranPage.tones.sound({
        startsRun: starts_run !== 0, start, end, pitch,
        audibility: { fadeSeconds: fade_seconds, silentFromHz: silent_from_hz,
                      silentFromRateShare: silent_from_rate_share },
    });
});
EM_ASYNC_JS(void, page_wait_for_clock, (double time), {
    await Module.veldoranPage.tones.waitUntil(time);
});
// UTF8ToString makes a JavaScript string of the text, so the page does not depend on the C++
// buffer after the call.
EM_JS(void, page_program_ended, (int status, const char* failure), {
    Module.veldoranPage.ended(status, UTF8ToString(failure));
});
EM_JS(void, page_failures_end_with, (int status), { Module.veldoranPage.failuresEndWith(status); });
// clang-format on

namespace veldoran::page {

void present(const std::uint32_t* cells, int cursor_row, int cursor_column, bool cursor_visible,
             int border, const char* outline) {
    // The cells are passed as an address in WebAssembly memory. The stub shifts it right by 2 to
    // index 32-bit words and gives the page a view of that memory, not a copy; the next screen
    // overwrites the same buffer.
    page_present(cells, cursor_row, cursor_column, cursor_visible ? 1 : 0, border, outline);
}

int next_key() {
    return page_next_key();
}

void discard_keys() {
    page_discard_keys();
}

double tone_clock() {
    return page_tone_clock();
}

void sound_tone(bool starts_run, double start, double end, double pitch_hz,
                const Audibility& audibility) {
    page_sound_tone(starts_run ? 1 : 0, start, end, pitch_hz, audibility.fade_seconds,
                    audibility.silent_from_hz, audibility.silent_from_rate_share);
}

void wait_for_clock(double time) {
    page_wait_for_clock(time);
}

void program_ended(int status, const char* failure) {
    page_program_ended(status, failure);
}

void failures_end_with(int status) {
    page_failures_end_with(status);
}

}  // namespace veldoran::page
