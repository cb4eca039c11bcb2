#include "platform/audio/oscillator.hpp"

#include <algorithm>
#include <numbers>

#include "console/rounding.hpp"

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
    const double half_turn_on = phase < 0.5 ? phase + 0.5 : phase - 0.5;
    return naive + step_correction(phase, phase_step) - step_correction(half_turn_on, phase_step);
}

// sin(2 pi turn) for a turn in [0, 1), within 6e-8: far below one step of a 16-bit sample.
double sine_of_turn(double turn) {
    const double sign = turn < 0.5 ? 1.0 : -1.0;  // sin(x + pi) = -sin(x)
    if (turn >= 0.5) turn -= 0.5;
    if (turn > 0.25) turn = 0.5 - turn;  // sin(pi - x) = sin(x)
    const double x = 2.0 * std::numbers::pi * turn;
    const double x2 = x * x;
    // The Taylor series to x^11; on [0, pi/2] the first term left out is below 6e-8.
    return sign * x *
           (1.0 -
            x2 / 6.0 *
                (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0 * (1.0 - x2 / 72.0 * (1.0 - x2 / 110.0)))));
}

}  // namespace

Waveform waveform_for(double pitch_hz, int sample_rate) {
    const double nyquist = sample_rate / 2.0;
    if (!kAudibility.audible(pitch_hz, sample_rate)) return Waveform::silence;
    // A square has only odd harmonics: with the third beyond Nyquist, only the sine is left.
    if (3.0 * pitch_hz >= nyquist) return Waveform::sine;
    return Waveform::square;
}

Oscillator::Oscillator(int sample_rate)
    : sample_rate_(sample_rate),
      level_step_(kToneLevel / (kAudibility.fade_seconds * sample_rate)) {}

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
        sample = static_cast<std::int16_t>(round_half_away(level_ * shape(phase_step)));
        phase_ += phase_step;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

double Oscillator::shape(double phase_step) const {
    if (heard_waveform_ == Waveform::sine) return sine_of_turn(phase_);
    return band_limited_square(phase_, phase_step);
}

}  // namespace veldoran
