#pragma once
// The background tone player: a queue of up to 32 waiting tones, sounded one after another on
// a steady clock with no gap, through a sink that only the player thread touches.

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "console/ports.hpp"

namespace veldoran {

inline constexpr int kToneQueueCapacity = 32;
inline constexpr double kBaseClockHz = 1193182.0;
// One unit is 1/32 of a clock tick: 10 / 5824 s.
inline constexpr double kUnitsPerSecond = 18.2 * 32.0;

using SteadyTime = std::chrono::steady_clock::time_point;

// Durations in 1/32-tick units, rounded to nearest, at least one.
std::int64_t duration_units(double ticks);

// The pitch the generator really sounds: the base clock divided by a whole divisor.
double sounding_pitch(int frequency_hz);

// Where `units` from the start of a run fall on the steady clock.
SteadyTime unit_time(SteadyTime run_start, std::int64_t units);

// Sleeps until `deadline`, or less when a stop is requested.
void sleep_until(SteadyTime deadline, const std::stop_token& stop);

// A run is a stretch of tones with no silence between them; its timeline starts at zero.
// A stop request asks any call in progress to return soon; the queue is being torn down.
class ToneSink {
  public:
    virtual ~ToneSink() = default;
    virtual void begin_run() = 0;
    // Sounds `pitch_hz` from where the run stands until `end_unit` on its timeline. Returns once
    // the next tone is needed to follow on without a gap.
    virtual void sound(double pitch_hz, std::int64_t end_unit, const std::stop_token& stop) = 0;
    // When the sound handed over so far will have been heard; the run stays open until then,
    // so a tone that arrives in time still follows without a gap.
    virtual SteadyTime played_out_at() const = 0;
    // The queue is empty: let the last tone finish and silence the generator.
    virtual void end_run(const std::stop_token& stop) = 0;
};

// Keeps the timeline on the steady clock and sounds nothing.
class SilentSink : public ToneSink {
  public:
    void begin_run() override;
    void sound(double pitch_hz, std::int64_t end_unit, const std::stop_token& stop) override;
    SteadyTime played_out_at() const override { return run_end_; }
    void end_run(const std::stop_token& /*stop*/) override {}

  private:
    SteadyTime start_;
    SteadyTime run_end_;
};

// What the queue looks like from outside, for tests that must see a caller blocked.
struct ToneQueueState {
    std::size_t waiting_tones = 0;
    int blocked_enqueuers = 0;  // callers waiting for room
    int drain_waiters = 0;      // callers inside wait_until_played
};

using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

struct ToneQueueOptions {
    // Signals the player thread must leave to the main loop; every other signal, a crash
    // above all, may be taken by the player.
    sigset_t blocked_in_player = no_signals();
    // Starts the player; throws std::system_error when the system has no thread to give.
    ThreadStarter start_thread = [](std::function<void()> body) { return std::thread(body); };
    // Asked now and then while a caller waits for the tones (for room, or at the end): true
    // means the program is ending, and the wait is cut short.
    std::function<bool()> interrupted;

    static sigset_t no_signals() {
        sigset_t none;
        sigemptyset(&none);
        return none;
    }
};

class ToneQueue : public ToneOutput {
  public:
    explicit ToneQueue(std::unique_ptr<ToneSink> sink, ToneQueueOptions options = {});
    ~ToneQueue() override;

    // Both also return early once `interrupted` says so (the tone is then dropped).
    void enqueue(const Tone& tone) override;
    void wait_until_played() override;
    ToneQueueState state() const;
    // No thread could be started: the tones keep their timeline, silently, on the caller's clock.
    bool silent() const { return silent_; }

  private:
    // Started by the first tone, so a run that never sounds never starts a thread.
    void start_player();
    void play();
    void play_run(std::unique_lock<std::mutex>& lock);
    bool next_tone_follows(std::unique_lock<std::mutex>& lock);
    void enqueue_silently(std::unique_lock<std::mutex>& lock, const Tone& tone);
    bool wait_interruptibly(std::unique_lock<std::mutex>& lock, SteadyTime deadline,
                            const std::function<bool()>& done);
    bool drained() const;
    std::size_t silent_tones_waiting() const;

    std::unique_ptr<ToneSink> sink_;
    ToneQueueOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Tone> waiting_;
    bool sounding_ = false;
    bool stopping_ = false;
    int blocked_enqueuers_ = 0;
    int drain_waiters_ = 0;
    std::stop_source stop_;
    std::thread player_;
    bool silent_ = false;
    std::deque<SteadyTime> silent_ends_;  // where each tone not yet over ends, silently
    SteadyTime silent_run_start_;
    std::int64_t silent_run_units_ = 0;
};

}  // namespace veldoran
