#include "platform/audio/tone_queue.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <thread>

#include "app/program.hpp"
#include "engine/question.hpp"
#include "support/fakes.hpp"
#include "support/recording_sink.hpp"

namespace veldoran {
namespace {

using testing::RecordingSink;
using testing::SinkEvent;

TEST(ToneTiming, DurationsRoundToThirtySecondsOfATickWithOneAtLeast) {
    struct Case {
        double ticks;
        std::int64_t units;
    };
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

TEST(ToneTiming, PitchIsTheBaseClockOverAWholeDivisor) {
    struct Case {
        int requested_hz;
        double divisor;
    };
    const Case cases[] = {{554, 2153}, {831, 1435}, {25000, 47},
                          {800, 1491}, {37, 32248}, {32767, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested_hz);
        EXPECT_DOUBLE_EQ(sounding_pitch(c.requested_hz), 1193182.0 / c.divisor);
    }
    for (int hz = 37; hz <= 32767; ++hz) ASSERT_GE(sounding_pitch(hz), hz) << hz;
}

TEST(ToneTiming, SleepEndsWhenStopIsRequested) {
    std::stop_source stop;
    std::thread stopper([&] { stop.request_stop(); });
    sleep_until(std::chrono::steady_clock::now() + std::chrono::hours(1), stop.get_token());
    stopper.join();
}

// A queue whose sink holds every tone until the test lets it go.
struct HeldQueue {
    HeldQueue()
        : sink(new RecordingSink(/*hold_tones=*/true)), queue(std::unique_ptr<ToneSink>(sink)) {}

    // Lets the tones go once `caller` is inside wait_until_played, so whatever it queued before
    // plays as one run, and returns what the sink saw by the time the wait returned.
    template <typename Caller>
    std::vector<SinkEvent> play_while_draining(Caller caller) {
        std::atomic<bool> returned = false;
        std::thread releaser([&] {
            while (queue.state().drain_waiters == 0 && !returned) std::this_thread::yield();
            sink->release_all();
        });
        caller();
        const std::vector<SinkEvent> seen = sink->events();
        returned = true;
        releaser.join();
        return seen;
    }

    RecordingSink* sink;
    ToneQueue queue;
};

void expect_events(const std::vector<SinkEvent>& seen, const std::vector<SinkEvent>& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, expected[i].kind);
        EXPECT_DOUBLE_EQ(seen[i].pitch_hz, expected[i].pitch_hz);
        EXPECT_EQ(seen[i].end_unit, expected[i].end_unit);
    }
}

struct ConsoleOnQueue : HeldQueue {
    testing::ScriptedTerminal terminal;
    testing::RecordingLauncher launcher;
    Console console{terminal, queue, launcher, [](const char*) { return std::nullopt; }};
};

TEST(ToneQueue, MenuChimePlaysAsOneRunAndTheEndWaitsForItsLastTone) {
    ConsoleOnQueue rig;
    rig.terminal.type("1\r6\r");
    const auto seen =
        rig.play_while_draining([&] { EXPECT_EQ(run_program(rig.console), ProgramEnd{}); });
    expect_events(seen, {{SinkEvent::begin_run},
                         {SinkEvent::sound, 1193182.0 / 2153, 320},
                         {SinkEvent::sound, 1193182.0 / 1435, 576},
                         {SinkEvent::sound, 1193182.0 / 47, 832},
                         {SinkEvent::end_run}});
}

TEST(ToneQueue, ResultBeepIsFourAndAHalfTicksOfEightHundredHertz) {
    ConsoleOnQueue rig;
    rig.terminal.type("\r");
    const auto seen = rig.play_while_draining([&] {
        EXPECT_EQ(finish_consultation(rig.console), Step::main_menu);
        rig.console.end_program();
        EXPECT_TRUE(rig.console.ended().has_value());
    });
    expect_events(
        seen,
        {{SinkEvent::begin_run}, {SinkEvent::sound, 1193182.0 / 1491, 144}, {SinkEvent::end_run}});
}

TEST(ToneQueue, CallerWaitsOnlyWhenThirtyTwoTonesWaitBehindTheSoundingOne) {
    HeldQueue held;
    const Tone tone{440, 1.0};
    held.queue.enqueue(tone);
    held.sink->wait_for_sounds(1);
    for (int i = 0; i < kToneQueueCapacity; ++i) held.queue.enqueue(tone);
    EXPECT_EQ(held.queue.state().waiting_tones, 32u);
    EXPECT_EQ(held.queue.state().blocked_enqueuers, 0);

    std::atomic<bool> returned = false;
    std::thread late_caller([&] {
        held.queue.enqueue(Tone{880, 1.0});
        returned = true;
    });
    while (held.queue.state().blocked_enqueuers == 0 && !returned) std::this_thread::yield();
    EXPECT_FALSE(returned);

    held.sink->release_one();
    late_caller.join();
    held.sink->wait_for_sounds(2);
    EXPECT_EQ(held.queue.state().waiting_tones, 32u);
    EXPECT_EQ(held.sink->events().size(), 3u) << "begin, the first tone, the second tone";
}

TEST(ToneQueue, ToneAfterTheQueueRanDryStartsANewRunFromZero) {
    auto* sink = new RecordingSink;
    ToneQueue queue{std::unique_ptr<ToneSink>(sink)};
    queue.enqueue(Tone{554, 10});
    queue.wait_until_played();
    queue.enqueue(Tone{831, 8});
    queue.wait_until_played();
    expect_events(sink->events(), {{SinkEvent::begin_run},
                                   {SinkEvent::sound, 1193182.0 / 2153, 320},
                                   {SinkEvent::end_run},
                                   {SinkEvent::begin_run},
                                   {SinkEvent::sound, 1193182.0 / 1435, 256},
                                   {SinkEvent::end_run}});
}

TEST(ToneQueue, TearDownInterruptsTheSoundingTone) {
    HeldQueue held;
    held.queue.enqueue(Tone{554, 10});
    held.queue.enqueue(Tone{831, 8});
    held.sink->wait_for_sounds(1);
    // Leaving the scope must not wait for a release that never comes.
}

// Records which signals the thread that sounds the tones would take.
class SignalMaskSink : public SilentSink {
  public:
    void begin_run() override {
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        SilentSink::begin_run();
    }
    sigset_t mask{};
};

std::ptrdiff_t threads_in_process() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator{});
}

TEST(ToneQueue, PlayerStartsWithTheFirstToneAndLeavesOnlyTheMainLoopsSignalsAlone) {
    const auto threads_before = threads_in_process();
    auto sink = std::make_unique<SignalMaskSink>();
    const SignalMaskSink& seen = *sink;
    ToneQueueOptions options;
    sigemptyset(&options.blocked_in_player);
    for (const int signal : {SIGINT, SIGTERM, SIGWINCH})
        sigaddset(&options.blocked_in_player, signal);
    ToneQueue queue(std::move(sink), options);
    EXPECT_EQ(threads_in_process(), threads_before);

    sigset_t caller_before{};
    pthread_sigmask(SIG_BLOCK, nullptr, &caller_before);
    queue.enqueue(Tone{554, 0.01});
    queue.wait_until_played();
    EXPECT_EQ(threads_in_process(), threads_before + 1);
    sigset_t caller_after{};
    pthread_sigmask(SIG_BLOCK, nullptr, &caller_after);
    for (const int signal : {SIGINT, SIGTERM, SIGWINCH}) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(sigismember(&seen.mask, signal), 1);
        EXPECT_EQ(sigismember(&caller_after, signal), sigismember(&caller_before, signal));
    }
    // A crash in the player (it runs the sound library) must reach the handler that restores
    // the terminal.
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGUSR1}) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(sigismember(&seen.mask, signal), 0);
    }
}

ToneQueueOptions without_threads() {
    ToneQueueOptions options;
    options.start_thread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    return options;
}

TEST(ToneQueue, WithoutAThreadTheTonesKeepTheirTimelineSilently) {
    auto* sink = new RecordingSink;
    ToneQueue queue(std::unique_ptr<ToneSink>(sink), without_threads());
    // More than the queue holds: the callers wait for room on the timeline, as with a player.
    for (int i = 0; i < kToneQueueCapacity + 3; ++i) queue.enqueue(Tone{800, 1.0 / 32});
    EXPECT_TRUE(queue.silent());
    queue.wait_until_played();
    EXPECT_EQ(queue.state().waiting_tones, 0u);
    EXPECT_TRUE(sink->events().empty()) << "the sink belongs to a player that never started";
}

TEST(ToneQueue, WithoutAThreadTheProgramRunsAndEndsNormally) {
    testing::ScriptedTerminal terminal;
    testing::RecordingLauncher launcher;
    ToneQueue queue(std::make_unique<SilentSink>(), without_threads());
    Console console{terminal, queue, launcher, [](const char*) { return std::nullopt; }};
    terminal.type("1\r6\r");
    EXPECT_EQ(run_program(console), ProgramEnd{});
}

TEST(ToneQueue, AnInterruptionCutsTheEndsWaitShort) {
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "player thread" : "no thread");
        ToneQueueOptions options = threads ? ToneQueueOptions{} : without_threads();
        std::atomic<int> asked = 0;
        options.interrupted = [&] { return ++asked >= 3; };
        ToneQueue queue(std::make_unique<SilentSink>(), options);
        queue.enqueue(Tone{440, 18.2 * 3600});  // an hour
        queue.wait_until_played();
        EXPECT_EQ(asked, 3);
    }
}

}  // namespace
}  // namespace veldoran
