/*
 * Tests the queue that plays tones behind the program's back, with sinks that record or hold tones
 * in place of a sound device. A tone passes from enqueue() to a player thread, which calls the
 * sink's begin_run, sound for each tone, and end_run when the queue runs dry; wait_until_played()
 * returns after that. Times within a run add up in units of 1/32 tick, at 18.2 ticks a second.
 * Further tests cover a full queue, tear-down, signal masks, interruption and a system that gives
 * no thread.
 */
#include "platform/audio/tone_queue.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/program.hpp"
#include "engine/consultation.hpp"
#include "support/fakes.hpp"
#include "support/menu_keys.hpp"
#include "support/recording_sink.hpp"

namespace veldoran {
namespace {

using testing::RecordingSink;
using testing::SinkEvent;

TEST(ToneTiming, SleepEndsWhenStopIsRequested) {
    std::stop_source stop;
    // The stop may come before the sleep begins or during it; either way the sleep must end long
    // before the hour is up.
    std::thread stopper([&] { stop.request_stop(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
    sleep_until(deadline, stop.get_token());
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now(), deadline) << "woken by the stop, not the deadline";
}

// A queue whose sink holds every tone until the test lets it go.
struct HeldQueue {
    HeldQueue()
        : sink(new RecordingSink(/*hold_tones=*/true)), queue(std::unique_ptr<ToneSink>(sink)) {}

    // Lets the tones go once `caller` is inside wait_until_played, so whatever it queued before
    // plays as one run, and returns what the sink saw by the time the wait returned.
    template <typename Caller>
    std::vector<SinkEvent> play_while_draining(Caller caller) {
        // Lets the releaser stop spinning if the caller comes back without ever waiting for the
        // tones.
        std::atomic<bool> returned = false;
        std::thread releaser([&] {
            while (queue.state().drain_waiters == 0 && !returned) std::this_thread::yield();
            sink->release_all();
        });
        caller();
        // Copied before the join, so that events recorded after the caller's return do not count.
        const std::vector<SinkEvent> seen = sink->events();
        returned = true;
        releaser.join();
        return seen;
    }

    // Declared before the queue because members are built in this order and the queue's
    // constructor takes the pointer. The queue owns the sink; this is a view of it for the test.
    RecordingSink* sink;
    ToneQueue queue;
};

void expect_events(const std::vector<SinkEvent>& seen, const std::vector<SinkEvent>& expected) {
    // Ends this helper when the lengths differ, which keeps the indexing below within both
    // vectors.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, expected[i].kind);
        EXPECT_DOUBLE_EQ(seen[i].pitch_hz, expected[i].pitch_hz);
        EXPECT_EQ(seen[i].end_unit, expected[i].end_unit);
    }
}

// The base is built first, so the queue exists when the console is given it; terminal and launcher
// stand before the console for the same reason.
struct ConsoleOnQueue : HeldQueue {
    testing::ScriptedTerminal terminal;
    testing::RecordingLauncher launcher;
    Console console{terminal, queue, launcher, [](const char*) { return std::nullopt; }};
};

TEST(ToneQueue, MenuChimePlaysAsOneRunAndTheEndWaitsForItsLastTone) {
    ConsoleOnQueue rig;
    rig.terminal.type("1\r" + testing::typed(testing::main_menu().exit_choice));
    const auto seen =
        rig.play_while_draining([&] { EXPECT_EQ(run_program(rig.console), ProgramEnd{}); });
    // Each pitch is the PC timer's 1193182 Hz over a whole divisor: 1193182 / 2153 is about 554.2
    // Hz. End units run on through the run: 10 ticks end at 10 * 32 = 320, 8 more at 576, and 8
    // more at 832.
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
    // 4.5 ticks * 32 = 144 units, and 1193182 / 1491 is about 800.3 Hz.
    expect_events(
        seen,
        {{SinkEvent::begin_run}, {SinkEvent::sound, 1193182.0 / 1491, 144}, {SinkEvent::end_run}});
}

TEST(ToneQueue, CallerWaitsOnlyWhenThirtyTwoTonesWaitBehindTheSoundingOne) {
    // Declared before the queue, which asks it through options.interrupted, so it outlives the
    // queue.
    std::atomic<bool> ending = false;
    ToneQueueOptions options;
    options.interrupted = [&] { return ending.load(); };
    ToneQueue queue(std::make_unique<RecordingSink>(), options);
    queue.enqueue(Tone{440, 18.2 * 3600});  // sounds for an hour
    for (int i = 0; i < kToneQueueCapacity; ++i) queue.enqueue(Tone{440, 1.0});
    // The sounding tone is not counted: 33 were queued and 32 wait.
    EXPECT_EQ(queue.state().waiting_tones, 32);
    EXPECT_EQ(queue.state().blocked_enqueuers, 0);

    std::atomic<bool> returned = false;
    std::thread late_caller([&] {
        queue.enqueue(Tone{880, 1.0});
        returned = true;
    });
    while (queue.state().blocked_enqueuers == 0 && !returned) std::this_thread::yield();
    EXPECT_FALSE(returned) << "room comes only when the hour-long tone has ended";
    // A caller blocked for room must notice this by asking interrupted() again, since no tone ends
    // to wake it.
    ending = true;
    late_caller.join();
    EXPECT_EQ(queue.state().waiting_tones, 32) << "the program ended: the late tone is dropped";
}

TEST(ToneQueue, CallerGivenRoomQueuesItsToneAtTheEndOfTheRun) {
    auto* sink = new RecordingSink;
    ToneQueue queue{std::unique_ptr<ToneSink>(sink)};
    // 34 tones of a tick: the last one waits for the first to end, well before the run does.
    for (int i = 0; i < kToneQueueCapacity + 2; ++i) queue.enqueue(Tone{800, 1.0});
    queue.wait_until_played();
    std::vector<SinkEvent> expected{{SinkEvent::begin_run}};
    // Unbroken end units up to 34 * 32 = 1088 and a single begin_run show that the tone that had
    // to wait joined the same run.
    for (int i = 1; i <= kToneQueueCapacity + 2; ++i) {
        expected.push_back({SinkEvent::sound, 1193182.0 / 1491, 32 * i});
    }
    expected.push_back({SinkEvent::end_run});
    expect_events(sink->events(), expected);
}

TEST(ToneQueue, ToneAfterTheQueueRanDryStartsANewRunFromZero) {
    auto* sink = new RecordingSink;
    ToneQueue queue{std::unique_ptr<ToneSink>(sink)};
    queue.enqueue(Tone{554, 10});
    queue.wait_until_played();
    queue.enqueue(Tone{831, 8});
    queue.wait_until_played();
    // The second run counts from zero again: 8 ticks end at 256, not at 320 + 256 = 576.
    expect_events(sink->events(), {{SinkEvent::begin_run},
                                   {SinkEvent::sound, 1193182.0 / 2153, 320},
                                   {SinkEvent::end_run},
                                   {SinkEvent::begin_run},
                                   {SinkEvent::sound, 1193182.0 / 1435, 256},
                                   {SinkEvent::end_run}});
}

// Sounds each tone until the queue is torn down, and notes what it was asked to do in a log
// that outlives the queue owning the sink.
class UntilStopSink : public ToneSink {
  public:
    struct Log {
        std::mutex mutex;
        std::condition_variable changed;
        int sounded = 0;
        int cut_short = 0;
        bool run_ended = false;
    };
    explicit UntilStopSink(Log& log) : log_(log) {}

    void begin_run() override {}
    void sound(const ScheduledTone& /*tone*/, const std::stop_token& stop) override {
        {
            // The lock is given up before the long sleep; otherwise the test could not get the
            // mutex back to see that the tone has started.
            std::lock_guard lock(log_.mutex);
            ++log_.sounded;
            log_.changed.notify_all();
        }
        sleep_until(std::chrono::steady_clock::now() + std::chrono::hours(1), stop);
        std::lock_guard lock(log_.mutex);
        // Tells a tone cut short from one that lasted its full hour.
        if (stop.stop_requested()) ++log_.cut_short;
    }
    void end_run(const std::stop_token& /*stop*/) override {
        std::lock_guard lock(log_.mutex);
        log_.run_ended = true;
    }

  private:
    Log& log_;
};

TEST(ToneQueue, TearDownInterruptsTheSoundingTone) {
    UntilStopSink::Log log;
    {
        ToneQueue queue(std::make_unique<UntilStopSink>(log));
        queue.enqueue(Tone{554, 10});
        queue.enqueue(Tone{831, 8});
        // Declared after the queue and so released before the queue is destroyed. The player needs
        // this mutex to finish, and tear-down waits for the player.
        std::unique_lock lock(log.mutex);
        // Makes sure that the first tone is sounding; without this the queue might be torn down
        // before the player reached it.
        log.changed.wait(lock, [&] { return log.sounded == 1; });
    }
    // Without the stop, leaving the scope would have waited an hour for the sink.
    EXPECT_EQ(log.cut_short, 1);
    EXPECT_EQ(log.sounded, 1) << "the waiting tone is dropped, not sounded";
    EXPECT_TRUE(log.run_ended) << "the generator is silenced";
}

// Records which signals the thread that sounds the tones would take.
class SignalMaskSink : public SilentSink {
  public:
    void begin_run() override {
        // With a null set the call changes nothing and only reads the mask. It is read in
        // begin_run because that runs on the player's thread.
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        SilentSink::begin_run();
    }
    sigset_t mask{};
};

std::ptrdiff_t threads_in_process() {
    // Linux keeps one entry per thread in this directory, and the iterator skips "." and "..".
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator{});
}

TEST(ToneQueue, PlayerStartsWithTheFirstToneAndLeavesOnlyTheMainLoopsSignalsAlone) {
    const auto threads_before = threads_in_process();
    auto sink = std::make_unique<SignalMaskSink>();
    // Still valid after the move below: only the ownership passes to the queue, the object stays
    // where it is.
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
    // The player stays alive after the queue has run dry, ready for the next run.
    EXPECT_EQ(threads_in_process(), threads_before + 1);
    sigset_t caller_after{};
    pthread_sigmask(SIG_BLOCK, nullptr, &caller_after);
    for (const int signal : {SIGINT, SIGTERM, SIGWINCH}) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(sigismember(&seen.mask, signal), 1);
        // A new thread inherits its creator's mask, so the caller's own mask must be the same
        // after the player has started as before.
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
    // Throws the error std::thread itself gives when the system has no thread to spare. The return
    // type is spelled out because a body that only throws would give void.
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
    EXPECT_EQ(queue.state().waiting_tones, 0);
    EXPECT_TRUE(sink->events().empty()) << "the sink belongs to a player that never started";
}

TEST(ToneQueue, WithoutAThreadTheProgramRunsAndEndsNormally) {
    testing::ScriptedTerminal terminal;
    testing::RecordingLauncher launcher;
    ToneQueue queue(std::make_unique<SilentSink>(), without_threads());
    Console console{terminal, queue, launcher, [](const char*) { return std::nullopt; }};
    terminal.type("1\r" + testing::typed(testing::main_menu().exit_choice));
    EXPECT_EQ(run_program(console), ProgramEnd{});
}

TEST(ToneQueue, AnInterruptionCutsTheEndsWaitShort) {
    for (const bool threads : {true, false}) {
        SCOPED_TRACE(threads ? "player thread" : "no thread");
        ToneQueueOptions options = threads ? ToneQueueOptions{} : without_threads();
        std::atomic<int> asked = 0;
        // Says yes at the third question, so a wait that asked just once at its start would go on
        // for the hour.
        options.interrupted = [&] { return ++asked >= 3; };
        ToneQueue queue(std::make_unique<SilentSink>(), options);
        queue.enqueue(Tone{440, 18.2 * 3600});  // an hour
        queue.wait_until_played();
        // Exactly three: enqueue() did not ask while there was room, and the wait ended at the
        // first yes.
        EXPECT_EQ(asked, 3);
    }
}

}  // namespace
}  // namespace veldoran
