#pragma once
// The tone generator's waveform rendered as samples: a square wave without aliasing, carrying
// its phase and level from one call to the next so tone changes do not click.

#include <cstdint>
#include <span>

#include "console/tone_timeline.hpp"

namespace veldoran {

// About a quarter of full scale: clearly audible, never harsh.
inline constexpr double kToneLevel = 8192.0;
enum class Waveform { square, sine, silence };

// How `pitch_hz` is rendered at `sample_rate`: silent where kAudibility says so.
Waveform waveform_for(double pitch_hz, int sample_rate);

class Oscillator {
  public:
    explicit Oscillator(int sample_rate);

    // Fills `out` with `pitch_hz` from where the previous call left off.
    void render(double pitch_hz, std::span<std::int16_t> out);
    // Fills `out` with silence, first fading out whatever was sounding.
    void render_silence(std::span<std::int16_t> out);

  private:
    void fill(double target_level, std::span<std::int16_t> out);
    double shape(double phase_step) const;

    int sample_rate_;
    double level_step_;
    double phase_ = 0.0;  // 0..1, one period
    double level_ = 0.0;  // the current amplitude, ramped towards its target
    double heard_pitch_ = 0.0;
    Waveform heard_waveform_ = Waveform::silence;
};

}  // namespace veldoran
