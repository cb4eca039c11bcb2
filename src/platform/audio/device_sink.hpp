#pragma once
// The player's sink on a real sound device, with a silent sink to fall back on when the device
// cannot be opened or fails in the middle of a run.

#include <cstdint>
#include <memory>
#include <stop_token>

#include "platform/audio/tone_queue.hpp"

namespace veldoran {

// The frame at which `units` end on a run's timeline: exact for each end, never accumulated.
std::int64_t frames_at(std::int64_t units, int sample_rate);

// A sound output that plays runs of tones; it reports failure rather than blocking for long.
class SoundDevice {
  public:
    virtual ~SoundDevice() = default;
    // Opens the output for a new run; false when there is none to be had now.
    virtual bool open() = 0;
    // Sounds `pitch_hz` until `end_unit` of the run; false when the device has failed.
    virtual bool play(double pitch_hz, std::int64_t end_unit, const std::stop_token& stop) = 0;
    // Lets what was handed over play out (for a bounded time), then releases the device.
    virtual void close(const std::stop_token& stop) = 0;
};

class DeviceToneSink : public ToneSink {
  public:
    DeviceToneSink(std::unique_ptr<SoundDevice> device, std::unique_ptr<ToneSink> fallback);
    ~DeviceToneSink() override;

    void begin_run() override;
    void sound(const ScheduledTone& tone, const std::stop_token& stop) override;
    void end_run(const std::stop_token& stop) override;

  private:
    std::unique_ptr<SoundDevice> device_;  // null once it has failed during a run
    std::unique_ptr<ToneSink> fallback_;
    bool device_open_ = false;
};

}  // namespace veldoran
