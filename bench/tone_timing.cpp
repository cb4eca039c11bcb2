// How closely the silent player keeps the tone timeline: the menu chime, then several chimes
// queued at once as one run, each tone's measured start and end against the ideal schedule.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/tone_queue.hpp"

namespace {

using namespace veldoran;
using Clock = std::chrono::steady_clock;

// The summary in main writes this chime's size by hand, as 3 tones and 832 units, so both must
// change with it: 10 + 8 + 8 is 26 ticks, counted at 32 units each.
constexpr Tone kChime[] = {{554, 10}, {831, 8}, {25000, 8}};
constexpr int kChimesInOneRun = 4;

// One tone as the player scheduled it, with the clock read just before and just after the silent
// sink handled it.
struct Measured {
    ScheduledTone tone;
    Clock::time_point started;
    Clock::time_point ended;
};

// The silent sink, with the moment of each hand-over noted.
class TimedSilentSink : public ToneSink {
  public:
    // Each new run drops the tones of the one before, so tones() returns the latest run alone.
    void begin_run() override {
        std::lock_guard lock(mutex_);
        tones_.clear();
    }
    void sound(const ScheduledTone& tone, const std::stop_token& stop) override {
        const auto started = Clock::now();
        silent_.sound(tone, stop);
        // Locked only after the silent sink returns, so a call to tones() is not held up for the
        // length of a tone. The end is read under the lock, so a wait for it counts into the end
        // time.
        std::lock_guard lock(mutex_);
        tones_.push_back({tone, started, Clock::now()});
    }
    void end_run(const std::stop_token& stop) override { silent_.end_run(stop); }

    std::vector<Measured> tones() const {
        std::lock_guard lock(mutex_);
        return tones_;
    }

  private:
    SilentSink silent_;
    mutable std::mutex mutex_;
    std::vector<Measured> tones_;
};

double milliseconds(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

double ideal_ms(std::int64_t units) {
    return 1000.0 * static_cast<double>(units) / kUnitsPerSecond;
}

struct Errors {
    double worst_ms = 0.0;
    double drift_ms = 0.0;  // the run's last end, measured minus ideal
};

Errors compare(const TimedSilentSink& sink, bool print_each) {
    const auto tones = sink.tones();
    // With nothing recorded there is no start to measure from, and both errors come back as 0.
    if (tones.empty()) return {};
    // The run's start on the timeline, which the player's first hand-over should meet.
    const auto start = steady_time(tones.front().tone.start);
    Errors errors;
    std::int64_t previous_end = 0;
    if (print_each) {
        std::printf("%4s %10s %12s %12s %12s %12s %10s %10s\n", "tone", "pitch Hz", "ideal start",
                    "ideal end", "start", "end", "start err", "end err");
    }
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const Measured& tone = tones[i];
        // The ideal start is the end of the tone before, counted in units from the start of the
        // run, so the first tone is due at 0 and a gap between tones shows up as a start error.
        const double ideal_start = ideal_ms(previous_end);
        const double ideal_end = ideal_ms(tone.tone.end_unit);
        const double measured_start = milliseconds(tone.started - start);
        const double measured_end = milliseconds(tone.ended - start);
        // The worst error ignores the sign and covers starts and ends alike, while the drift keeps
        // its sign and is overwritten by each tone. A last tone that starts 0.2 ms late and ends
        // 0.5 ms early gives at least 0.5 as the worst and exactly -0.5 as the drift.
        errors.worst_ms = std::max({errors.worst_ms, std::abs(measured_start - ideal_start),
                                    std::abs(measured_end - ideal_end)});
        errors.drift_ms = measured_end - ideal_end;
        if (print_each) {
            std::printf("%4zu %10.2f %12.3f %12.3f %12.3f %12.3f %+10.3f %+10.3f\n", i + 1,
                        tone.tone.pitch_hz, ideal_start, ideal_end, measured_start, measured_end,
                        measured_start - ideal_start, measured_end - ideal_end);
        }
        previous_end = tone.tone.end_unit;
    }
    return errors;
}

Errors play(int chimes, bool print_each) {
    auto owned = std::make_unique<TimedSilentSink>();
    // Taken before the pointer is moved into the queue; the reference is used only while the queue
    // that received the sink is still in scope.
    TimedSilentSink& sink = *owned;
    ToneQueue queue(std::move(owned));
    for (int i = 0; i < chimes; ++i) {
        for (const Tone& tone : kChime) queue.enqueue(tone);
    }
    // The measurements are read only after this wait, or the last tones could be absent from them.
    queue.wait_until_played();
    return compare(sink, print_each);
}

}  // namespace

int main() {
    std::printf("Menu chime through the silent sink (ms from the start of the run)\n");
    const Errors chime = play(1, true);
    std::printf("worst error %.3f ms, drift at the end %+.3f ms\n\n", chime.worst_ms,
                chime.drift_ms);

    const Errors run = play(kChimesInOneRun, false);
    std::printf(
        "%d chimes queued at once, one run of %d tones (%.3f s): worst error %.3f ms, "
        "drift at the end %+.3f ms\n",
        kChimesInOneRun, kChimesInOneRun * 3, ideal_ms(kChimesInOneRun * 832) / 1000.0,
        run.worst_ms, run.drift_ms);
    return 0;
}
