/*
 * Each tone is added with the time it was asked for, and the timeline places it behind the tones
 * still sounding or, once they have ended, at the head of a new run. Ends are counted in whole
 * units from the start of the run and only then turned into nanoseconds. The queries for waiting
 * tones and for room take a moment in time, so the tests need no real clock and no sound.
 */
#include "console/tone_timeline.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace veldoran {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(ToneTimeline, DurationsRoundToThirtySecondsOfATickWithOneAtLeast) {
    struct Case {
        double ticks;
        std::int64_t units;
    };
    // Ticks are multiplied by 32 and rounded: 0.046 gives 1.472 and so 1, while 0.047 gives 1.504
    // and so 2. The last row reaches 2^31, one more than a signed 32-bit count can hold.
    const Case cases[] = {
        {4.5, 144},
        {10.0, 320},
        {8.0, 256},
        {1.0 / 32, 1},
        {0.0, 1},
        {0.01, 1},
        {1.0 / 64, 1},
        {3.0 / 64, 2},
        {0.046, 1},
        {0.047, 2},
        {67108864.0, 1LL << 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(duration_units(c.ticks), c.units);
    }
}

TEST(ToneTimeline, PitchIsTheBaseClockOverAWholeDivisor) {
    struct Case {
        int requested_hz;
        double divisor;
    };
    // The divisor is the quotient with its fraction cut off: 1193182 / 554 is 2153.76, which
    // becomes 2153.
    const Case cases[] = {{554, 2153}, {831, 1435}, {25000, 47},
                          {800, 1491}, {37, 32248}, {32767, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested_hz);
        EXPECT_DOUBLE_EQ(sounding_pitch(c.requested_hz), 1193182.0 / c.divisor);
    }
    // Cutting the divisor down can only raise the pitch, so no frequency in the range may sound
    // lower than the one asked for.
    for (int hz = 37; hz <= 32767; ++hz) ASSERT_GE(sounding_pitch(hz), hz) << hz;
}

// The menu chime asked for at 5 s: one run, each tone where the previous ends, and each end
// taken from the run's start (1/582.4 s a unit, to the nearest nanosecond).
TEST(ToneTimeline, TonesAskedForTogetherSoundBackToBackAsOneRun) {
    ToneTimeline timeline;
    const nanoseconds at{seconds(5)};
    struct Expected {
        Tone tone;
        bool starts_run;
        double pitch_hz;
        std::int64_t end_unit;
        nanoseconds end;
    };
    // End units add up along the run: 10 ticks are 320 units, and each 8-tick tone adds 256,
    // giving 576 and 832.
    const Expected chime[] = {
        {{554, 10}, true, 1193182.0 / 2153, 320, at + nanoseconds(549450549)},
        {{831, 8}, false, 1193182.0 / 1435, 576, at + nanoseconds(989010989)},
        {{25000, 8}, false, 1193182.0 / 47, 832, at + nanoseconds(1428571429)},
    };
    nanoseconds previous_end = at;
    for (const Expected& e : chime) {
        SCOPED_TRACE(e.tone.frequency_hz);
        const ScheduledTone tone = timeline.add(at, e.tone);
        EXPECT_EQ(tone.starts_run, e.starts_run);
        EXPECT_DOUBLE_EQ(tone.pitch_hz, e.pitch_hz);
        EXPECT_EQ(tone.end_unit, e.end_unit);
        EXPECT_EQ(tone.start, previous_end);
        EXPECT_EQ(tone.end, e.end);
        previous_end = tone.end;
    }
    EXPECT_EQ(timeline.played_out_at(), previous_end);
}

TEST(ToneTimeline, ToneFollowsTheRunUntilItsEndAndStartsANewRunFromThen) {
    const nanoseconds beep_end{seconds(10) + nanoseconds(247252747)};  // 144 units
    struct Case {
        const char* when;
        nanoseconds asked_at;
        bool starts_run;
        nanoseconds start;
        std::int64_t end_unit;
    };
    // The end of a tone is exclusive. Asked for at beep_end or a nanosecond earlier, the next tone
    // starts at the same instant, and only starts_run and the unit count, 144 against 288, tell
    // the two apart.
    const Case cases[] = {
        {"while the beep sounds", seconds(10) + milliseconds(100), false, beep_end, 288},
        {"a nanosecond before its end", beep_end - nanoseconds(1), false, beep_end, 288},
        {"at its end", beep_end, true, beep_end, 144},
        {"a second later", seconds(11), true, seconds(11), 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        ToneTimeline timeline;
        timeline.add(seconds(10), Tone{800, 4.5});
        const ScheduledTone next = timeline.add(c.asked_at, Tone{800, 4.5});
        EXPECT_EQ(next.starts_run, c.starts_run);
        EXPECT_EQ(next.start, c.start);
        EXPECT_EQ(next.end_unit, c.end_unit);
    }
}

TEST(ToneTimeline, RoomRunsOutOnlyWhenThirtyTwoTonesWaitBehindTheSoundingOne) {
    ToneTimeline timeline;
    const nanoseconds tick_units{nanoseconds(54945055)};  // 32 units
    // The first tone sounds at once and does not wait, so after i tones only i - 1 are waiting and
    // room_at still answers with the moment it was asked about.
    for (int i = 1; i <= kToneQueueCapacity; ++i) {
        timeline.add(nanoseconds(0), Tone{800, 1});
        ASSERT_EQ(timeline.room_at(nanoseconds(0)), nanoseconds(0)) << "after " << i << " tones";
    }
    timeline.add(nanoseconds(0), Tone{800, 1});
    EXPECT_EQ(timeline.waiting(nanoseconds(0)), 32);
    // Room comes when the sounding tone ends and the first waiting one starts.
    EXPECT_EQ(timeline.room_at(nanoseconds(0)), tick_units);
    EXPECT_EQ(timeline.room_at(tick_units - nanoseconds(1)), tick_units);
    EXPECT_EQ(timeline.waiting(tick_units), 31);
    EXPECT_EQ(timeline.room_at(tick_units), tick_units);
    // Queued then, the next tone ends the run.
    const ScheduledTone late = timeline.add(tick_units, Tone{831, 1});
    EXPECT_FALSE(late.starts_run);
    // The 33 tones queued before and this one make 34 of 32 units each, all counted from the same
    // start.
    EXPECT_EQ(late.end_unit, 34 * 32);
    EXPECT_EQ(timeline.waiting(tick_units), 32);
    EXPECT_EQ(timeline.waiting(timeline.played_out_at()), 0);
}

TEST(ToneTimeline, RoundingNeverAccumulatesAlongALongRun) {
    ToneTimeline timeline;
    // The zeroed value makes the loop ask for its first tone at time 0. Later requests come at the
    // start of the previous tone, while it still sounds, so the run never breaks.
    ScheduledTone last{};
    // A thousand tones of one unit each (1.717 ms), every one asked for in time to follow on.
    for (int i = 0; i < 1000; ++i) last = timeline.add(last.start, Tone{800, 1.0 / 32});
    EXPECT_EQ(last.end_unit, 1000);
    // Adding up ends already rounded to 1717033 ns a unit would give 1717033000, which is 33 ns
    // too late.
    EXPECT_EQ(last.end, nanoseconds(1717032967));  // 1000 / 582.4 s
}

}  // namespace
}  // namespace veldoran
