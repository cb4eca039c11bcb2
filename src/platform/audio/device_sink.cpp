#include "platform/audio/device_sink.hpp"

namespace veldoran {

std::int64_t frames_at(std::int64_t units, int sample_rate) {
    // units * rate / kUnitsPerSecond, rounded to nearest, in whole numbers.
    constexpr auto kTenthsOfUnitsPerSecond = static_cast<std::int64_t>(kUnitsPerSecond * 10);
    static_assert(kTenthsOfUnitsPerSecond == kUnitsPerSecond * 10);
    return (units * sample_rate * 10 + kTenthsOfUnitsPerSecond / 2) / kTenthsOfUnitsPerSecond;
}

DeviceToneSink::DeviceToneSink(std::unique_ptr<SoundDevice> device,
                               std::unique_ptr<ToneSink> fallback)
    : device_(std::move(device)), fallback_(std::move(fallback)) {}

DeviceToneSink::~DeviceToneSink() {
    if (device_open_) device_->close(std::stop_token{});
}

void DeviceToneSink::begin_run() {
    // The fallback sees the whole run, so it can take over at any tone.
    fallback_->begin_run();
    device_open_ = device_ && device_->open();
}

void DeviceToneSink::sound(const ScheduledTone& tone, const std::stop_token& stop) {
    if (device_open_) {
        if (device_->play(tone.pitch_hz, tone.end_unit, stop)) return;
        // A device that fails once would likely stall every later run too.
        device_->close(stop);
        device_.reset();
        device_open_ = false;
    }
    fallback_->sound(tone, stop);
}

void DeviceToneSink::end_run(const std::stop_token& stop) {
    if (device_open_) {
        device_->close(stop);
        device_open_ = false;
    }
    fallback_->end_run(stop);
}

}  // namespace veldoran
