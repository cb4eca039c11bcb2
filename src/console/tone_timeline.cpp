/*
 * Lays tones end to end in gapless runs and converts unit counts to clock times. add() extends the
 * current run, and room_at() and waiting() search the start times it keeps. add() drops starts up
 * to its `now`, so a later question about an earlier moment would miss them.
 */
#include "console/tone_timeline.hpp"

#include <algorithm>

#include "console/rounding.hpp"

namespace veldoran {

std::int64_t duration_units(double ticks) {
    const std::int64_t units = round_half_away(ticks * 32.0);
    return units < 1 ? 1 : units;
}

double sounding_pitch(int frequency_hz) {
    // The divisor is the whole part of a positive quotient.
    const auto divisor = static_cast<std::int64_t>(kBaseClockHz / frequency_hz);
    // 1000 Hz gives 1193.182, cut to 1193, and so sounds at about 1000.15 Hz.
    return kBaseClockHz / static_cast<double>(divisor);
}

ToneTime ToneTimeline::room_at(ToneTime now) const {
    if (waiting(now) < kToneQueueCapacity) return now;
    // With exactly 32 starts still ahead, this is the first of them.
    return starts_[starts_.size() - kToneQueueCapacity];
}

ScheduledTone ToneTimeline::add(ToneTime now, const Tone& tone) {
    const bool starts_run = now >= played_out_at();
    if (starts_run) {
        run_start_ = now;
        run_units_ = 0;
    }
    starts_.erase(starts_.begin(), std::upper_bound(starts_.begin(), starts_.end(), now));
    // Taken before the run grows: its old end is this tone's start.
    const ToneTime start = time_of(run_units_);
    run_units_ += duration_units(tone.duration_ticks);
    starts_.push_back(start);
    return ScheduledTone{starts_run, sounding_pitch(tone.frequency_hz), run_units_, start,
                         played_out_at()};
}

int ToneTimeline::waiting(ToneTime now) const {
    return static_cast<int>(starts_.end() - std::upper_bound(starts_.begin(), starts_.end(), now));
}

ToneTime ToneTimeline::time_of(std::int64_t unit) const {
    // Each time is taken from the run's start, so rounding never accumulates along a run.
    constexpr double kNanosecondsPerUnit = 1e9 / kUnitsPerSecond;
    return run_start_ + ToneTime(round_half_away(static_cast<double>(unit) * kNanosecondsPerUnit));
}

}  // namespace veldoran
