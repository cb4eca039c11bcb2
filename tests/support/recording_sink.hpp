#pragma once
// A tone sink that records what the player hands it and, when asked, holds each tone until the
// test lets it go, so a test can see the queue while a tone is sounding.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <vector>

#include "platform/audio/tone_queue.hpp"

namespace veldoran::testing {

struct SinkEvent {
    enum Kind { begin_run, sound, end_run } kind;
    double pitch_hz = 0.0;
    std::int64_t end_unit = 0;
};

class RecordingSink : public ToneSink {
  public:
    explicit RecordingSink(bool hold_tones = false) : holding_(hold_tones) {}

    void begin_run() override { record({SinkEvent::begin_run}); }
    void sound(const ScheduledTone& tone, const std::stop_token& stop) override {
        record({SinkEvent::sound, tone.pitch_hz, tone.end_unit});
        std::unique_lock lock(mutex_);
        ++started_;
        changed_.notify_all();
        changed_.wait(lock, stop, [this] { return !holding_ || released_ > 0; });
        if (released_ > 0) --released_;
    }
    void end_run(const std::stop_token& /*stop*/) override { record({SinkEvent::end_run}); }

    // Lets the held tone (or the next one to come) finish.
    void release_one() {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    // Stops holding: every tone from now on finishes at once.
    void release_all() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Waits until the player has begun sounding `count` tones in all.
    void wait_for_sounds(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= count; });
    }
    std::vector<SinkEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    void record(const SinkEvent& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<SinkEvent> events_;
    bool holding_;
    int released_ = 0;
    int started_ = 0;
};

}  // namespace veldoran::testing
