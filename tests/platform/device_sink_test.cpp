/*
 * Checks how DeviceToneSink shares a run of tones between a sound device and a fallback sink, and
 * how frames_at rounds unit positions to frames. SinkRig sends a fixed chime through begin_run,
 * sound and end_run; the scripted device notes in DeviceLog what reached it, and the recording
 * sink holds what went to the fallback. Comparing the two shows which of them played each tone.
 */
#include "platform/audio/device_sink.hpp"

#include <gtest/gtest.h>

#include "support/recording_sink.hpp"

namespace veldoran {
namespace {

using testing::RecordingSink;
using testing::SinkEvent;

TEST(DeviceTimeline, EachEndFrameIsRoundedFromTheRunningTotal) {
    struct Case {
        std::int64_t units;
        int rate;
        std::int64_t frame;
    };
    // The last two cases cover the extremes: one unit at 8000 Hz is about 13.7 frames and rounds
    // up to 14, while 2^31 units give a frame number far beyond 32 bits.
    const Case cases[] = {
        {320, 48000, 26374},  // 26373.6
        {144, 48000, 11868},  // 11868.1
        // The whole chime: rounding each tone on its own would give 26374 + 2 * 21099 = 68572.
        {832, 48000, 68571},
        {832, 44100, 63000},
        {1, 8000, 14},
        {1LL << 31, 192000, 707961642198},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.units << " units at " << c.rate);
        EXPECT_EQ(frames_at(c.units, c.rate), c.frame);
    }
}

// What the scripted device was asked to do; it outlives the device, which the sink may drop.
struct DeviceLog {
    bool opens = true;
    int failing_play = -1;  // index of the play call that fails, or none
    int opens_tried = 0;
    int closes = 0;
    int plays = 0;
    std::vector<std::int64_t> played_units;
};

class ScriptedDevice : public SoundDevice {
  public:
    explicit ScriptedDevice(DeviceLog& log) : log_(log) {}
    bool open() override {
        ++log_.opens_tried;
        return log_.opens;
    }
    bool play(double /*pitch_hz*/, std::int64_t end_unit, const std::stop_token&) override {
        // The counter advances on failed calls too and is not reset between runs. With
        // failing_play at 1 the second call fails and later ones would succeed; -1 matches no
        // call. A failed tone is left out of played_units.
        if (log_.plays++ == log_.failing_play) return false;
        log_.played_units.push_back(end_unit);
        return true;
    }
    void close(const std::stop_token&) override { ++log_.closes; }

  private:
    DeviceLog& log_;
};

struct SinkRig {
    void play_chime() {
        sink.begin_run();
        bool first = true;
        // End positions are running totals, so the three tones last 320, 256 and 256 units.
        for (const std::int64_t end : {320, 576, 832}) {
            // Already due: the fallback need not take its time.
            sink.sound(ScheduledTone{first, 554.0, end, ToneTime{}, ToneTime{}}, std::stop_token{});
            first = false;
        }
        sink.end_run(std::stop_token{});
    }
    std::vector<std::int64_t> fallback_units() const {
        std::vector<std::int64_t> units;
        for (const SinkEvent& event : fallback->events()) {
            if (event.kind == SinkEvent::sound) units.push_back(event.end_unit);
        }
        return units;
    }

    // Must stay above sink: members are destroyed in reverse order, and the device inside sink
    // holds a reference to this log.
    DeviceLog log;
    // Owned by sink through the unique_ptr below; this plain pointer is only for reading the
    // events, and must be initialised before sink takes it.
    RecordingSink* fallback = new RecordingSink;
    DeviceToneSink sink{std::make_unique<ScriptedDevice>(log), std::unique_ptr<ToneSink>(fallback)};
};

TEST(DeviceToneSink, WorkingDevicePlaysTheRunAndIsClosedAfterIt) {
    SinkRig rig;
    rig.play_chime();
    EXPECT_EQ(rig.log.played_units, (std::vector<std::int64_t>{320, 576, 832}));
    EXPECT_EQ(rig.log.closes, 1);
    EXPECT_TRUE(rig.fallback_units().empty());
}

TEST(DeviceToneSink, WithoutADeviceTheRunKeepsItsTimelineInSilence) {
    SinkRig rig;
    rig.log.opens = false;
    rig.play_chime();
    rig.play_chime();
    EXPECT_EQ(rig.log.opens_tried, 2) << "a device may appear later";
    // A device that never opened is not closed either.
    EXPECT_EQ(rig.log.closes, 0);
    EXPECT_EQ(rig.fallback_units(), (std::vector<std::int64_t>{320, 576, 832, 320, 576, 832}));
}

TEST(DeviceToneSink, DeviceThatFailsMidRunIsDroppedAndTheRestFollowsTheSameTimeline) {
    SinkRig rig;
    rig.log.failing_play = 1;
    rig.play_chime();
    EXPECT_EQ(rig.log.played_units, (std::vector<std::int64_t>{320}));
    EXPECT_EQ(rig.log.closes, 1);
    const auto events = rig.fallback->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, SinkEvent::begin_run) << "the fallback sees the whole run";
    // The tone the device refused, ending at 576, goes to the fallback, so no tone of the run is
    // lost.
    EXPECT_EQ(rig.fallback_units(), (std::vector<std::int64_t>{576, 832}));

    rig.play_chime();
    // The count stays at 1 because the dropped device is not tried again in the next run.
    EXPECT_EQ(rig.log.opens_tried, 1);
    // The fallback's events add up over both runs: two tones from the first, then all three of the
    // second.
    EXPECT_EQ(rig.fallback_units(), (std::vector<std::int64_t>{576, 832, 320, 576, 832}));
}

}  // namespace
}  // namespace veldoran
