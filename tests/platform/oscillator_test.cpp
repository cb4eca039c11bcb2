/*
 * Renders pitches into sample buffers and measures the result in time (zero crossings, peaks,
 * exact sample values) and in frequency (single DFT bins). Most checks start from a fresh
 * Oscillator, so phase and fade begin at zero; the tests of fades and of continuity keep one
 * object across several render calls, because it carries its state from one buffer to the next.
 * Requested pitches go through sounding_pitch first, and expectations are worked out from its
 * result, not from the requested number.
 */
#include "platform/audio/oscillator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/audio/tone_queue.hpp"

namespace veldoran {
namespace {

constexpr int kRate = 48000;

// The sample count is rounded down to a whole number. The oscillator lives for this one call, so
// two calls with the same arguments start from the same state.
std::vector<std::int16_t> render_seconds(double pitch_hz, double seconds, int rate = kRate) {
    Oscillator oscillator(rate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    oscillator.render(pitch_hz, samples);
    return samples;
}

int zero_crossings(const std::vector<std::int16_t>& samples) {
    int crossings = 0;
    int previous_sign = 0;
    for (const std::int16_t sample : samples) {
        const int sign = (sample > 0) - (sample < 0);
        // A zero sample has no sign and leaves previous_sign alone: 8, 0, -8, 8 counts two
        // crossings. The first nonzero sample counts none.
        if (sign == 0) continue;
        if (previous_sign != 0 && sign != previous_sign) ++crossings;
        previous_sign = sign;
    }
    return crossings;
}

// The amplitude of one frequency in a Hann-windowed stretch (a single DFT bin).
double amplitude_at(const std::vector<std::int16_t>& samples, double frequency_hz, int rate) {
    // The rotation for one sample step; multiplying by it in the loop saves a sine and a cosine
    // per sample.
    const std::complex<double> turn =
        std::polar(1.0, -2.0 * std::numbers::pi * frequency_hz / rate);
    std::complex<double> rotation = 1.0;
    std::complex<double> sum;
    double window_sum = 0.0;
    // The window reaches zero on the last sample as well as the first, which needs at least two
    // samples: with one, the division below would be 0 / 0.
    const double last = static_cast<double>(samples.size() - 1);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The window keeps the strong fundamental from leaking into distant bins, where it would
        // hide the weak aliases being measured.
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / last);
        sum += window * samples[i] * rotation;
        window_sum += window;
        rotation *= turn;
    }
    // A real sine of amplitude A puts only A / 2 at its positive frequency, hence the factor 2;
    // dividing by window_sum undoes the window's weight.
    return 2.0 * std::abs(sum) / window_sum;
}

// Where a frequency above Nyquist shows up once sampled.
double folded(double frequency_hz, int rate) {
    // At 48000, 50000 Hz wraps to 2000 Hz, while 28000 Hz lies above 24000 and is mirrored to
    // 20000 Hz.
    const double wrapped = std::fmod(frequency_hz, static_cast<double>(rate));
    return wrapped > rate / 2.0 ? rate - wrapped : wrapped;
}

double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

TEST(Oscillator, WaveformFollowsThePitchAndTheRate) {
    struct Case {
        double pitch_hz;
        int rate;
        Waveform expected;
    };
    // The cases stand on both sides of the limits: sine starts at a sixth of the rate (8000 at
    // 48000, 7350 at 44100), silence at 20000 Hz or 0.45 of the rate, whichever is lower (19845 at
    // 44100, 9922.5 at 22050).
    const Case cases[] = {
        {37.0, 48000, Waveform::square},     {800.3, 48000, Waveform::square},
        {7999.0, 48000, Waveform::square},   {8000.0, 48000, Waveform::sine},
        {19999.0, 48000, Waveform::sine},    {20000.0, 48000, Waveform::silence},
        {25386.9, 48000, Waveform::silence}, {25386.9, 96000, Waveform::silence},
        {7349.0, 44100, Waveform::square},   {7350.0, 44100, Waveform::sine},
        {19844.0, 44100, Waveform::sine},    {19845.0, 44100, Waveform::silence},
        {9922.0, 22050, Waveform::sine},     {9923.0, 22050, Waveform::silence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch_hz << " Hz at " << c.rate);
        EXPECT_EQ(waveform_for(c.pitch_hz, c.rate), c.expected);
    }
}

TEST(Oscillator, OneSecondCrossesZeroTwicePerPeriodOfTheSoundingPitch) {
    // At 48000 the first three requests lie in the square range and 10000 in the sine range, so
    // both waveforms are counted.
    for (const int requested : {37, 800, 4000, 10000}) {
        const double pitch = sounding_pitch(requested);
        SCOPED_TRACE(testing::Message() << requested << " Hz sounds at " << pitch);
        EXPECT_NEAR(zero_crossings(render_seconds(pitch, 1.0)), 2.0 * pitch, 2.0);
    }
}

TEST(Oscillator, SilentStretchRendersZeros) {
    const auto samples = render_seconds(sounding_pitch(25000), 0.5);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](auto s) { return s == 0; }));
}

TEST(Oscillator, ToneFadesOutIntoTheSilentStretchInsteadOfStopping) {
    Oscillator oscillator(kRate);
    std::vector<std::int16_t> tone(kRate / 2);
    std::vector<std::int16_t> silence(kRate / 2);
    oscillator.render(sounding_pitch(831), tone);
    oscillator.render(sounding_pitch(25000), silence);

    const auto fade = static_cast<std::ptrdiff_t>(std::ceil(kAudibility.fade_seconds * kRate));
    EXPECT_NE(silence.front(), 0) << "the fade begins where the tone stood";
    // A restart at another level would pass the check above but show here as a step of a tenth of
    // the tone level or more.
    EXPECT_LT(std::abs(silence.front() - tone.back()), kToneLevel / 10);
    EXPECT_TRUE(std::all_of(silence.begin() + fade, silence.end(), [](auto s) { return s == 0; }));
}

TEST(Oscillator, LevelIsAboutAQuarterOfFullScaleAndStartsFromZero) {
    for (const int requested : {37, 800, 10000}) {
        SCOPED_TRACE(requested);
        const auto samples = render_seconds(sounding_pitch(requested), 0.2);
        // The comparison is by magnitude, so the element found may be negative; the outer abs
        // makes it a peak.
        const auto peak =
            std::abs(*std::max_element(samples.begin(), samples.end(),
                                       [](auto a, auto b) { return std::abs(a) < std::abs(b); }));
        EXPECT_GE(peak, 0.2 * 32767);
        EXPECT_LE(peak, 0.3 * 32767);
        EXPECT_LT(std::abs(samples.front()), 0.05 * peak)
            << "a tone that starts at full level clicks";
    }
}

// High pitches sound as a pure sine: once faded in, every sample is the sine at its phase,
// rounded, over whole turns at several rates.
TEST(Oscillator, SineIsTheTrueSineToTheNearestSampleStep) {
    for (const int rate : {48000, 44100, 22050}) {
        SCOPED_TRACE(rate);
        // A fifth of the rate lies between the sine limit of a sixth and the silence limit: 9600
        // Hz at 48000.
        const double pitch = sounding_pitch(rate / 5);
        ASSERT_EQ(waveform_for(pitch, rate), Waveform::sine);
        const auto samples = render_seconds(pitch, 0.1, rate);
        const auto faded_in =
            static_cast<std::size_t>(std::ceil(kAudibility.fade_seconds * rate)) + 1;
        double phase = 0.0;
        for (std::size_t n = 0; n < samples.size(); ++n) {
            const double expected = kToneLevel * std::sin(2.0 * std::numbers::pi * phase);
            if (n >= faded_in) {
                ASSERT_NEAR(samples[n], expected, 1.0) << n;
            }
            // The reference phase advances through the fade-in as well, or it would be out of step
            // at the first sample compared. It is counted in turns and wrapped at 1.
            phase += pitch / rate;
            if (phase >= 1.0) phase -= 1.0;
        }
    }
}

TEST(Oscillator, PhaseRunsOnAcrossCallsAndPitchChanges) {
    const double pitch = sounding_pitch(554);
    const auto whole = render_seconds(pitch, 0.1);
    Oscillator pieces(kRate);
    std::vector<std::int16_t> joined;
    // The sizes add up to 4800, the samples in 0.1 s at 48000, as the exact comparison needs.
    for (const std::size_t size : {1u, 7u, 100u, 1000u, 3692u}) {
        std::vector<std::int16_t> piece(size);
        pieces.render(pitch, piece);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, whole);

    // A quarter period of 400 Hz puts the phase in the middle of the high half; a new pitch goes
    // on from there instead of starting a new period with an edge.
    Oscillator changing(kRate);
    // Ten periods of 120 samples let the fade-in pass, and 30 more end a quarter into the next
    // period.
    std::vector<std::int16_t> first(kRate / 400 * 10 + kRate / 1600);
    std::vector<std::int16_t> second(4);
    changing.render(400.0, first);
    changing.render(800.0, second);
    // At 800 Hz a period is 60 samples, so four samples move the phase from 0.25 to at most 0.32,
    // still short of the falling edge at 0.5.
    for (const std::int16_t sample : second) EXPECT_EQ(sample, kToneLevel);
}

// The harmonics of a square wave go on for ever; sampled naively, those above Nyquist fold back
// at about 1/k of the fundamental (-30 dB for the first). The band-limited square keeps every
// folded component at least 35 dB down, and 55 dB down below 10 kHz, where the ear is keenest.
TEST(Oscillator, SquareHasNoStrongAliases) {
    // A pitch that divides the rate would hide its aliases under real harmonics: 31 * 800 = 24800
    // folds to 23200, which is 29 * 800.
    const double pitch = sounding_pitch(800);
    const auto samples = render_seconds(pitch, 0.5);
    const double fundamental = amplitude_at(samples, pitch, kRate);
    // The fundamental of a square wave is 4 / pi times its level, about 1.27.
    EXPECT_NEAR(fundamental, 4.0 / std::numbers::pi * kToneLevel, 0.01 * kToneLevel);
    // A square wave has odd harmonics only, hence the step of two; those below Nyquist belong to
    // the tone and are passed over.
    for (int harmonic = 1; harmonic * pitch < 6 * kRate; harmonic += 2) {
        if (harmonic * pitch < kRate / 2.0) continue;
        const double alias = folded(harmonic * pitch, kRate);
        SCOPED_TRACE(testing::Message()
                     << "harmonic " << harmonic << " folded to " << alias << " Hz");
        const double level = decibels(amplitude_at(samples, alias, kRate) / fundamental);
        EXPECT_LT(level, alias < 10000.0 ? -55.0 : -35.0);
    }
}

}  // namespace
}  // namespace veldoran
