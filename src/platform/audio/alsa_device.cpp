// platform/audio/: tones on the sound device: the player thread, the oscillator, ALSA.
#include "platform/audio/alsa_device.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/audio/alsa_library.hpp"

namespace veldoran {
namespace {

// These are requests: the device may settle on near values, and the code below works with what it
// got. At 48000 Hz the buffer would be 2880 frames, four periods of 720.
constexpr unsigned kWantedRate = 48000;
constexpr unsigned kWantedBufferMicroseconds = 60000;
constexpr unsigned kWantedPeriodMicroseconds = 15000;
// A working device frees room every period; one that does not for this long has stalled.
constexpr int kStallMilliseconds = 400;
constexpr auto kPlayOutMargin = std::chrono::milliseconds(20);

// The division is done in floating point, so part seconds survive: 2880 frames at 48000 Hz end 60
// ms from now.
SteadyTime after_frames(long frames, unsigned rate) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<SteadyTime::duration>(
               std::chrono::duration<double>(static_cast<double>(frames) / rate));
}

}  // namespace

AlsaDevice::AlsaDevice(std::string name) : name_(std::move(name)) {}

// Closes without playing out; after close() there is nothing left to release.
AlsaDevice::~AlsaDevice() {
    release();
}

// Expects the previous run to be closed, since pcm_ is overwritten. On failure pcm_ is null again,
// so close() and the destructor do nothing.
bool AlsaDevice::open() {
    alsa_ = alsa_library();
    if (alsa_ == nullptr) return false;
    // Non-blocking, so a device held by another program fails at once instead of hanging.
    if (alsa_->snd_pcm_open(&pcm_, name_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm_ = nullptr;
        return false;
    }
    if (!configure()) {
        release();
        return false;
    }
    failed_ = false;
    // play() gets its ends counted from the start of the run, so the frame count starts again with
    // each one.
    written_frames_ = 0;
    // Built only now because the rate is known after configure(); a fresh one starts at level zero
    // and fades in.
    oscillator_.emplace(static_cast<int>(rate_));
    return true;
}

bool AlsaDevice::configure() {
    snd_pcm_hw_params_t* raw_hw = nullptr;
    snd_pcm_sw_params_t* raw_sw = nullptr;
    if (alsa_->snd_pcm_hw_params_malloc(&raw_hw) < 0) return false;
    // Owned from here on, so each early return below frees the parameters.
    const std::unique_ptr<snd_pcm_hw_params_t, void (*)(snd_pcm_hw_params_t*)> hw(
        raw_hw, alsa_->snd_pcm_hw_params_free);
    if (alsa_->snd_pcm_sw_params_malloc(&raw_sw) < 0) return false;
    const std::unique_ptr<snd_pcm_sw_params_t, void (*)(snd_pcm_sw_params_t*)> sw(
        raw_sw, alsa_->snd_pcm_sw_params_free);

    // In and out: the calls below replace the wanted rate and channel count with those the device
    // takes.
    rate_ = kWantedRate;
    channels_ = 1;
    unsigned buffer_time = kWantedBufferMicroseconds;
    unsigned period_time = kWantedPeriodMicroseconds;
    int direction = 0;
    snd_pcm_uframes_t period = 0;
    snd_pcm_uframes_t buffer = 0;
    // Each call narrows the same set of configurations, and the first failure stops the chain. The
    // sizes are read last, once the choice is installed.
    const bool hardware_set =
        alsa_->snd_pcm_hw_params_any(pcm_, hw.get()) >= 0 &&
        alsa_->snd_pcm_hw_params_set_access(pcm_, hw.get(), SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
        alsa_->snd_pcm_hw_params_set_format(pcm_, hw.get(), SND_PCM_FORMAT_S16) >= 0 &&
        alsa_->snd_pcm_hw_params_set_channels_near(pcm_, hw.get(), &channels_) >= 0 &&
        alsa_->snd_pcm_hw_params_set_rate_near(pcm_, hw.get(), &rate_, &direction) >= 0 &&
        alsa_->snd_pcm_hw_params_set_buffer_time_near(pcm_, hw.get(), &buffer_time, &direction) >=
            0 &&
        alsa_->snd_pcm_hw_params_set_period_time_near(pcm_, hw.get(), &period_time, &direction) >=
            0 &&
        alsa_->snd_pcm_hw_params(pcm_, hw.get()) >= 0 &&
        alsa_->snd_pcm_hw_params_get_period_size(hw.get(), &period, &direction) >= 0 &&
        alsa_->snd_pcm_hw_params_get_buffer_size(hw.get(), &buffer) >= 0;
    // A zero period would make play() loop on empty chunks, and a zero rate would end up as a
    // divisor.
    if (!hardware_set || rate_ == 0 || channels_ == 0 || period == 0) return false;
    period_frames_ = period;
    buffer_frames_ = buffer;
    // Starts as soon as one period is there; wakes the writer whenever a period is free.
    return alsa_->snd_pcm_sw_params_current(pcm_, sw.get()) >= 0 &&
           alsa_->snd_pcm_sw_params_set_start_threshold(pcm_, sw.get(), period) >= 0 &&
           alsa_->snd_pcm_sw_params_set_avail_min(pcm_, sw.get(), period) >= 0 &&
           alsa_->snd_pcm_sw_params(pcm_, sw.get()) >= 0;
}

// Writes only what is missing up to the absolute end, so rounding does not add up over tones. With
// 1000 frames written, an end at 2000 and a period of 720, the chunks are 720 and 280. A stop is
// not a failure and returns true.
bool AlsaDevice::play(double pitch_hz, std::int64_t end_unit, const std::stop_token& stop) {
    if (failed_) return false;
    const std::int64_t end_frame = frames_at(end_unit, static_cast<int>(rate_));
    while (written_frames_ < end_frame && !stop.stop_requested()) {
        const auto chunk = std::min<std::int64_t>(end_frame - written_frames_,
                                                  static_cast<std::int64_t>(period_frames_));
        mono_.resize(static_cast<std::size_t>(chunk));
        oscillator_->render(pitch_hz, mono_);
        if (!write_frames(stop)) {
            // Stays set until the next open(): further tones are refused and close() skips the
            // play-out.
            failed_ = true;
            return false;
        }
        written_frames_ += chunk;
    }
    return true;
}

// Copies each sample to all channels (with two, frame 1 fills slots 2 and 3), then writes until
// done or stopped.
bool AlsaDevice::write_frames(const std::stop_token& stop) {
    interleaved_.resize(mono_.size() * channels_);
    for (std::size_t frame = 0; frame < mono_.size(); ++frame) {
        std::fill_n(interleaved_.begin() + static_cast<long>(frame * channels_), channels_,
                    mono_[frame]);
    }
    std::size_t done = 0;
    while (done < mono_.size() && !stop.stop_requested()) {
        // May take fewer frames than offered: after 500 of 720, the next call offers the remaining
        // 220 from frame 500.
        const snd_pcm_sframes_t written = alsa_->snd_pcm_writei(
            pcm_, interleaved_.data() + done * channels_, mono_.size() - done);
        // The device is non-blocking, so a full buffer shows up as -EAGAIN and the waiting is done
        // here.
        if (written == -EAGAIN) {
            if (!wait_for_room()) return false;
        } else if (written < 0) {
            // After a recovery done is unchanged, so the same frames are offered again.
            if (!recover(written)) return false;
        } else {
            done += static_cast<std::size_t>(written);
        }
    }
    return true;
}

bool AlsaDevice::wait_for_room() {
    const int ready = alsa_->snd_pcm_wait(pcm_, kStallMilliseconds);
    // Zero means the time ran out with no room: the device has stalled.
    if (ready == 0) return false;
    return ready > 0 || recover(ready);
}

bool AlsaDevice::recover(long error) {
    if (error == -EINTR) return true;
    // An underrun only costs a moment of silence. Anything else (a suspended or vanished
    // device) counts as a failure: the library's own recovery may wait for a resume unbounded.
    return error == -EPIPE && alsa_->snd_pcm_prepare(pcm_) >= 0;
}

void AlsaDevice::close(const std::stop_token& stop) {
    if (pcm_ == nullptr) return;
    // A failed device gets no more frames and no wait.
    if (!failed_) play_out(stop);
    release();
}

void AlsaDevice::play_out(const std::stop_token& stop) {
    // Long enough for the whole fade, rounded up, plus one sample: 220.5 frames of fade give 222.
    mono_.resize(static_cast<std::size_t>(std::ceil(kAudibility.fade_seconds * rate_)) + 1);
    oscillator_->render_silence(mono_);
    if (!write_frames(stop)) return;
    // A run shorter than one period never reached the start threshold.
    if (alsa_->snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) alsa_->snd_pcm_start(pcm_);
    snd_pcm_sframes_t delay = 0;
    if (alsa_->snd_pcm_delay(pcm_, &delay) < 0) return;
    // Never more than one buffer: a stalled device cannot hold up the end of the program.
    delay = std::clamp<snd_pcm_sframes_t>(delay, 0, static_cast<snd_pcm_sframes_t>(buffer_frames_));
    // Waits for the queued frames to be heard before release() closes the device: 1440 frames at
    // 48000 Hz make 30 ms, plus the margin 50 ms. A stop cuts it short.
    sleep_until(after_frames(delay, rate_) + kPlayOutMargin, stop);
}

// Clearing pcm_ makes a second call harmless, as when the destructor follows close().
void AlsaDevice::release() {
    if (pcm_ == nullptr) return;
    alsa_->snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

}  // namespace veldoran
