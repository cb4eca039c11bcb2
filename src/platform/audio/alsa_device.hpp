#pragma once
// The sound device through ALSA. Opened for each run of tones and closed when the queue is
// empty; the library is not even loaded before the first tone. Without the library, or
// without a device, open() fails and the tones go unheard. The library never prints: its
// error messages would land on the screen.

#include <optional>
#include <string>
#include <vector>

#include "platform/audio/device_sink.hpp"
#include "platform/audio/oscillator.hpp"

struct _snd_pcm;

namespace veldoran {

struct AlsaLibrary;

class AlsaDevice : public SoundDevice {
  public:
    explicit AlsaDevice(std::string name = "default");
    ~AlsaDevice() override;
    AlsaDevice(const AlsaDevice&) = delete;
    AlsaDevice& operator=(const AlsaDevice&) = delete;

    bool open() override;
    bool play(double pitch_hz, std::int64_t end_unit, const std::stop_token& stop) override;
    void close(const std::stop_token& stop) override;

    int sample_rate() const { return static_cast<int>(rate_); }

  private:
    bool configure();
    // The rendered frames, the same sample on every channel, until all are written.
    bool write_frames(const std::stop_token& stop);
    bool wait_for_room();
    bool recover(long error);
    void play_out(const std::stop_token& stop);
    void release();

    std::string name_;
    const AlsaLibrary* alsa_ = nullptr;
    _snd_pcm* pcm_ = nullptr;
    unsigned rate_ = 0;
    unsigned channels_ = 0;
    unsigned long period_frames_ = 0;
    unsigned long buffer_frames_ = 0;
    bool failed_ = false;
    std::int64_t written_frames_ = 0;
    std::optional<Oscillator> oscillator_;
    std::vector<std::int16_t> mono_;
    std::vector<std::int16_t> interleaved_;
};

}  // namespace veldoran
