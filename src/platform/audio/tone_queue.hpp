#pragma once
// The background tone player: the core's tone timeline on the steady clock, and a thread that
// sounds what it schedules through a sink that only that thread touches.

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

#include "console/tone_timeline.hpp"

namespace veldoran {

using SteadyTime = std::chrono::steady_clock::time_point;

// The timeline's moments on the steady clock, and back.
SteadyTime steady_time(ToneTime time);
ToneTime tone_time(SteadyTime time);

// Sleeps until `deadline`, or less when a stop is requested.
void sleep_until(SteadyTime deadline, const std::stop_token& stop);

// Sounds the runs of tones the timeline schedules (see ScheduledTone).
// A stop request asks any call in progress to return soon; the queue is being torn down.
class ToneSink {
  public:
    virtual ~ToneSink() = default;
    virtual void begin_run() = 0;
    // Sounds the tone from where the run stands until its end. Returns once the next tone is
    // needed to follow on without a gap.
    virtual void sound(const ScheduledTone& tone, const std::stop_token& stop) = 0;
    // The run is over: let the last tone finish and silence the generator.
    virtual void end_run(const std::stop_token& stop) = 0;
};

// Sounds nothing: each tone just takes its time.
class SilentSink : public ToneSink {
  public:
    void begin_run() override {}
    void sound(const ScheduledTone& tone, const std::stop_token& stop) override;
    void end_run(const std::stop_token& /*stop*/) override {}
};

// What the queue looks like from outside, for tests that must see a caller blocked.
struct ToneQueueState {
    int waiting_tones = 0;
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
    // No thread could be started: the tones keep their timeline, unheard.
    bool silent() const { return silent_; }

  private:
    // Started by the first tone, so a run that never sounds never starts a thread.
    void start_player();
    void play();
    void play_run(std::unique_lock<std::mutex>& lock);
    bool next_tone_follows(std::unique_lock<std::mutex>& lock, SteadyTime run_end);
    bool wait_for_room(std::unique_lock<std::mutex>& lock);
    bool wait_interruptibly(std::unique_lock<std::mutex>& lock,
                            const std::function<ToneTime()>& deadline,
                            const std::function<bool()>& done);
    bool drained() const;

    std::unique_ptr<ToneSink> sink_;
    ToneQueueOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    ToneTimeline timeline_;
    std::deque<ScheduledTone> scheduled_;  // handed to the player, not yet taken
    bool sounding_ = false;
    bool stopping_ = false;
    int blocked_enqueuers_ = 0;
    int drain_waiters_ = 0;
    std::stop_source stop_;
    std::thread player_;
    bool silent_ = false;
};

}  // namespace veldoran
