#include "platform/audio/oscillator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veldoran {
namespace {

// Smooths a unit step of the naive square over the samples next to it (PolyBLEP), which removes
// most of the harmonics that would otherwise fold back below the Nyquist frequency.
double step_correction(double phase, double phase_step) {
    if (phase < phase_step) {
        const double t = phase / phase_step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - phase_step) {
        const double t = (phase - 1.0) / phase_step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double band_limited_square(double phase, double phase_step) {
    const double naive = phase < 0.5 ? 1.0 : -1.0;
    return naive + step_correction(phase, phase_step) -
           step_correction(std::fmod(phase + 0.5, 1.0), phase_step);
}

}  // namespace

Waveform waveform_for(double pitch_hz, int sample_rate) {
    const double nyquist = sample_rate / 2.0;
    if (pitch_hz >= kInaudibleHz || pitch_hz >= 0.45 * sample_rate) return Waveform::silence;
    // A square has only odd harmonics: with the third beyond Nyquist, only the sine is left.
    if (3.0 * pitch_hz >= nyquist) return Waveform::sine;
    return Waveform::square;
}

Oscillator::Oscillator(int sample_rate)
    : sample_rate_(sample_rate), level_step_(kToneLevel / (kFadeSeconds * sample_rate)) {}

void Oscillator::render(double pitch_hz, std::span<std::int16_t> out) {
    const Waveform waveform = waveform_for(pitch_hz, sample_rate_);
    if (waveform != Waveform::silence) {
        heard_pitch_ = pitch_hz;
        heard_waveform_ = waveform;
    }
    fill(waveform == Waveform::silence ? 0.0 : kToneLevel, out);
}

void Oscillator::render_silence(std::span<std::int16_t> out) {
    fill(0.0, out);
}

void Oscillator::fill(double target_level, std::span<std::int16_t> out) {
    const double phase_step = heard_pitch_ / sample_rate_;
    for (std::int16_t& sample : out) {
        level_ = target_level > level_ ? std::min(target_level, level_ + level_step_)
                                       : std::max(target_level, level_ - level_step_);
        if (level_ == 0.0) {
            sample = 0;
            continue;
        }
        sample = static_cast<std::int16_t>(std::lround(level_ * shape(phase_step)));
        phase_ += phase_step;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

double Oscillator::shape(double phase_step) const {
    if (heard_waveform_ == Waveform::sine) return std::sin(2.0 * std::numbers::pi * phase_);
    return band_limited_square(phase_, phase_step);
}

}  // namespace veldoran
