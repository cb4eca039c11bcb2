// tests/platform/: the terminal program's adapters: terminal, sound, protocol output, processes.
#include "platform/audio/alsa_device.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/tone_queue.hpp"

namespace veldoran {
namespace {

// These run on machines with and without sound hardware, so they use ALSA's own software
// devices: a card that does not exist, and the file device that records what it is given.

constexpr const char* kMissingCard = "hw:CARD=VeldoranNoSuchCard";

TEST(AlsaDevice, MissingCardFailsToOpenAndPrintsNothing) {
    ::testing::internal::CaptureStderr();
    {
        // The inner block destroys the devices and the queue before the captured text is read, so
        // anything printed while they close counts too.
        AlsaDevice device(kMissingCard);
        EXPECT_FALSE(device.open());
        // The missing card again, now behind a queue that also has a SilentSink: enqueue and
        // wait_until_played must return although the card cannot be opened.
        ToneQueue queue(std::make_unique<DeviceToneSink>(std::make_unique<AlsaDevice>(kMissingCard),
                                                         std::make_unique<SilentSink>()));
        queue.enqueue(Tone{554, 0.01});
        queue.wait_until_played();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

std::vector<std::int16_t> read_samples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    // Integer division drops an odd last byte, and the copy takes whole samples only: 7 bytes give
    // 3 samples from the first 6. A file that cannot be opened gives an empty vector.
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(samples.size() * 2),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

int sign_changes(std::vector<std::int16_t>::const_iterator first,
                 std::vector<std::int16_t>::const_iterator last) {
    int changes = 0;
    int previous = 0;
    for (; first != last; ++first) {
        const int sign = (*first > 0) - (*first < 0);
        // Zeros are skipped without touching previous, so 5, 0, -3 is one change.
        if (sign == 0) continue;
        if (previous != 0 && sign != previous) ++changes;
        previous = sign;
    }
    return changes;
}

TEST(AlsaDevice, ChimeIsWrittenSampleExactWithItsSilentStretch) {
    const std::string path = ::testing::TempDir() + "veldoran_chime.raw";
    std::remove(path.c_str());
    AlsaDevice device("file:FILE=" + path + ",FORMAT=raw");
    ASSERT_TRUE(device.open());
    const int rate = device.sample_rate();
    // The second arguments are ends on one time line, not lengths: the second tone runs for 576 -
    // 320 = 256, and so does the silent pitch after it.
    EXPECT_TRUE(device.play(sounding_pitch(554), 320, {}));
    EXPECT_TRUE(device.play(sounding_pitch(831), 576, {}));
    EXPECT_TRUE(device.play(sounding_pitch(25000), 832, {}));
    device.close({});

    const auto samples = read_samples(path);
    std::remove(path.c_str());
    const auto first_end = frames_at(320, rate);
    const auto second_end = frames_at(576, rate);
    const auto fade = static_cast<std::int64_t>(kAudibility.fade_seconds * rate) + 2;
    // The run's frames, then a short fade-out that ends in silence.
    ASSERT_GE(static_cast<std::int64_t>(samples.size()), frames_at(832, rate));
    EXPECT_LE(static_cast<std::int64_t>(samples.size()), frames_at(832, rate) + fade);

    // A tone changes sign twice per period, so the count is twice the pitch times the stretch in
    // seconds. The ASSERT_GE above has to hold first, or the iterators below could run past the
    // samples.
    const double first_crossings = 2.0 * sounding_pitch(554) * first_end / rate;
    EXPECT_NEAR(sign_changes(samples.begin(), samples.begin() + first_end), first_crossings, 2.0);
    const double second_crossings = 2.0 * sounding_pitch(831) * (second_end - first_end) / rate;
    EXPECT_NEAR(sign_changes(samples.begin() + first_end, samples.begin() + second_end),
                second_crossings, 2.0);
    // The second tone may still be fading just after second_end, so the zeros are looked for one
    // fade later.
    EXPECT_TRUE(std::all_of(samples.begin() + second_end + fade, samples.end(),
                            [](auto s) { return s == 0; }));
}

}  // namespace
}  // namespace veldoran
