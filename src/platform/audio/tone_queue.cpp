#include "platform/audio/tone_queue.hpp"

#include <pthread.h>

#include <algorithm>
#include <system_error>

namespace veldoran {
namespace {

// How often the end's wait for the last tones asks whether it has been interrupted.
constexpr std::chrono::milliseconds kInterruptionCheck{20};

ToneTime steady_now() {
    return tone_time(std::chrono::steady_clock::now());
}

}  // namespace

SteadyTime steady_time(ToneTime time) {
    return SteadyTime(std::chrono::duration_cast<SteadyTime::duration>(time));
}

ToneTime tone_time(SteadyTime time) {
    return std::chrono::duration_cast<ToneTime>(time.time_since_epoch());
}

void sleep_until(SteadyTime deadline, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_until(lock, stop, deadline, [] { return false; });
}

void SilentSink::sound(const ScheduledTone& tone, const std::stop_token& stop) {
    sleep_until(steady_time(tone.end), stop);
}

ToneQueue::ToneQueue(std::unique_ptr<ToneSink> sink, ToneQueueOptions options)
    : sink_(std::move(sink)), options_(std::move(options)) {}

ToneQueue::~ToneQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        scheduled_.clear();
    }
    stop_.request_stop();
    changed_.notify_all();
    if (player_.joinable()) player_.join();
}

void ToneQueue::enqueue(const Tone& tone) {
    std::unique_lock lock(mutex_);
    if (!silent_ && !player_.joinable()) start_player();
    // Interrupted: the program is about to end, and the tone with it.
    if (!wait_for_room(lock)) return;
    // The time is read under the lock: the player, which ends a run once its time is up, and
    // this tone then agree on whether it still follows that run.
    const ScheduledTone scheduled = timeline_.add(steady_now(), tone);
    if (silent_) return;
    scheduled_.push_back(scheduled);
    changed_.notify_all();
}

bool ToneQueue::wait_for_room(std::unique_lock<std::mutex>& lock) {
    const auto room = [this] {
        const ToneTime now = steady_now();
        return timeline_.room_at(now) <= now || stopping_;
    };
    if (room()) return !stopping_;
    ++blocked_enqueuers_;
    const bool done = wait_interruptibly(
        lock, [this] { return timeline_.room_at(steady_now()); }, room);
    --blocked_enqueuers_;
    return done && !stopping_;
}

void ToneQueue::start_player() {
    // The player keeps away from the signals the main loop waits for; a crash in it (it runs
    // the sound library) still reaches the handler that restores the terminal.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &options_.blocked_in_player, &previous);
    try {
        player_ = options_.start_thread([this] { play(); });
    } catch (const std::system_error&) {
        silent_ = true;  // no thread to be had (address space or process limit)
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool ToneQueue::drained() const {
    if (stopping_) return true;
    return steady_now() >= timeline_.played_out_at() && scheduled_.empty() && !sounding_;
}

void ToneQueue::wait_until_played() {
    std::unique_lock lock(mutex_);
    ++drain_waiters_;
    // By the timeline's end the player is about done: from there on it says so itself.
    wait_interruptibly(
        lock, [this] { return timeline_.played_out_at(); }, [this] { return drained(); });
    --drain_waiters_;
}

// Until `done` holds (looked at again by the timeline's `deadline` at the latest), or
// `interrupted` says the program is ending; false in that case.
bool ToneQueue::wait_interruptibly(std::unique_lock<std::mutex>& lock,
                                   const std::function<ToneTime()>& deadline,
                                   const std::function<bool()>& done) {
    while (!done()) {
        const SteadyTime now = std::chrono::steady_clock::now();
        const SteadyTime due = steady_time(deadline());
        // Past the deadline only the player's notice can bring `done` about.
        SteadyTime until = due > now ? due : SteadyTime::max();
        if (options_.interrupted) until = std::min(until, now + kInterruptionCheck);
        if (until == SteadyTime::max()) {
            changed_.wait(lock, done);
        } else {
            changed_.wait_until(lock, until, done);
        }
        if (done() || !options_.interrupted) continue;
        lock.unlock();
        const bool interrupted = options_.interrupted();
        lock.lock();
        if (interrupted) return false;
    }
    return true;
}

ToneQueueState ToneQueue::state() const {
    std::lock_guard lock(mutex_);
    return ToneQueueState{timeline_.waiting(steady_now()), blocked_enqueuers_, drain_waiters_};
}

void ToneQueue::play() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Sleeps here while nothing is scheduled: no polling, no CPU.
        changed_.wait(lock, [this] { return !scheduled_.empty() || stopping_; });
        if (stopping_) return;
        sounding_ = true;
        play_run(lock);
        sounding_ = false;
        changed_.notify_all();
    }
}

void ToneQueue::play_run(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    sink_->begin_run();
    lock.lock();
    SteadyTime run_end;
    do {
        const ScheduledTone tone = scheduled_.front();
        scheduled_.pop_front();
        run_end = steady_time(tone.end);
        lock.unlock();
        sink_->sound(tone, stop_.get_token());
        lock.lock();
    } while (next_tone_follows(lock, run_end));
    lock.unlock();
    sink_->end_run(stop_.get_token());
    lock.lock();
}

// The run goes on while the timeline schedules tones into it, which it may do until the run's
// last tone has ended.
bool ToneQueue::next_tone_follows(std::unique_lock<std::mutex>& lock, SteadyTime run_end) {
    const auto scheduled = [this] { return !scheduled_.empty() || stopping_; };
    while (!scheduled() && std::chrono::steady_clock::now() < run_end) {
        changed_.wait_until(lock, run_end, scheduled);
    }
    return !stopping_ && !scheduled_.empty() && !scheduled_.front().starts_run;
}

}  // namespace veldoran
