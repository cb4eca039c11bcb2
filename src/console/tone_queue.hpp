#pragma once
// The background tone player: a queue of up to 32 waiting tones, sounded one after another on
// a steady clock with no gap, through a sink that only the player thread touches.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "console/ports.hpp"

namespace veldoran {

inline constexpr int kToneQueueCapacity = 32;
inline constexpr double kBaseClockHz = 1193182.0;
// One unit is 1/32 of a clock tick: 10 / 5824 s.
inline constexpr double kUnitsPerSecond = 18.2 * 32.0;

// Durations in 1/32-tick units, rounded to nearest, at least one.
std::int64_t duration_units(double ticks);

// The pitch the generator really sounds: the base clock divided by a whole divisor.
double sounding_pitch(int frequency_hz);

// A run is a stretch of tones with no silence between them; its timeline starts at zero.
class ToneSink {
  public:
    virtual ~ToneSink() = default;
    virtual void begin_run() = 0;
    // Sounds `pitch_hz` from where the run stands until `end_unit` on its timeline; returns then.
    virtual void sound(double pitch_hz, std::int64_t end_unit) = 0;
    // The queue is empty: silence the generator.
    virtual void end_run() = 0;
};

// Keeps the timeline on the steady clock and sounds nothing.
class SilentSink : public ToneSink {
  public:
    void begin_run() override;
    void sound(double pitch_hz, std::int64_t end_unit) override;
    void end_run() override {}

  private:
    std::chrono::steady_clock::time_point start_;
};

class ToneQueue : public ToneOutput {
  public:
    explicit ToneQueue(std::unique_ptr<ToneSink> sink);
    ~ToneQueue() override;

    void enqueue(const Tone& tone) override;
    void wait_until_played() override;

  private:
    void play();

    std::unique_ptr<ToneSink> sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Tone> waiting_;
    bool sounding_ = false;
    bool stopping_ = false;
    std::thread player_;
};

}  // namespace veldoran
