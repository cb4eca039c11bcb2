#pragma once
// The tone queue's timeline: which tone sounds when, worked out from the tones asked for and
// the moment each was asked for. It keeps no clock of its own; the terminal's player thread
// and the page's Web Audio player only sound what it schedules.

#include <chrono>
#include <cstdint>
#include <deque>

#include "console/ports.hpp"

namespace veldoran {

// At most this many tones wait behind the sounding one.
inline constexpr int kToneQueueCapacity = 32;
inline constexpr double kBaseClockHz = 1193182.0;
// One unit is 1/32 of a clock tick of 1/18.2 s: 10 / 5824 s.
inline constexpr double kUnitsPerSecond = 18.2 * 32.0;

// A moment on the player's clock, counted from whatever origin that clock has.
using ToneTime = std::chrono::nanoseconds;

// Durations in 1/32-tick units, rounded to nearest, at least one.
std::int64_t duration_units(double ticks);

// The pitch the generator really sounds: the base clock divided by a whole divisor.
double sounding_pitch(int frequency_hz);

// What of a tone may sound, the same for every player: a pitch from 20 kHz up, or from 0.45 times
// the player's sample rate up (too near its Nyquist frequency to render cleanly), is the silent
// stretch it was meant to be; sound starts and stops over a ramp of `fade_seconds` instead of a
// step, which would click.
struct Audibility {
    double fade_seconds = 0.002;
    double silent_from_hz = 20000.0;
    double silent_from_rate_share = 0.45;

    constexpr bool audible(double pitch_hz, double sample_rate) const {
        return pitch_hz < silent_from_hz && pitch_hz < silent_from_rate_share * sample_rate;
    }
};
inline constexpr Audibility kAudibility{};

// A tone as the generator sounds it. A run is a stretch of tones with no silence between them;
// its units count from the run's start, and a tone's start is the previous tone's end.
struct ScheduledTone {
    bool starts_run;  // the generator was silent until this tone
    double pitch_hz;
    std::int64_t end_unit;
    ToneTime start;
    ToneTime end;
    Audibility audibility = kAudibility;  // what of it each player may sound
};

class ToneTimeline {
  public:
    // When a tone asked for at `now` may join the queue: at once, unless 32 tones wait behind
    // the sounding one; then when the first of them starts to sound.
    ToneTime room_at(ToneTime now) const;
    // Queues `tone`, asked for at `now`: it follows the run still sounding without a gap, or
    // starts a new run at `now`. Whether there was room is the caller's to have waited for.
    ScheduledTone add(ToneTime now, const Tone& tone);
    // How many of the queued tones have not started to sound at `now`.
    int waiting(ToneTime now) const;
    // When the last queued tone ends.
    ToneTime played_out_at() const { return time_of(run_units_); }

  private:
    ToneTime time_of(std::int64_t unit) const;

    ToneTime run_start_{};
    std::int64_t run_units_ = 0;
    std::deque<ToneTime> starts_;  // of the tones not yet sounding when the last one came
};

}  // namespace veldoran
