/*
 * Plays queued tones on one background thread, started by the first enqueue. Callers and player
 * share the queue and its flags under one mutex, and one condition variable carries the wake-ups
 * both ways. The player groups tones into runs, gives each tone an end point on the run's
 * timeline, and calls the sink with the mutex released, so callers can queue more meanwhile.
 */
#include "console/tone_queue.hpp"

#include <pthread.h>

#include <cmath>
#include <csignal>

#include "console/rounding.hpp"

namespace veldoran {

// 1.5 ticks give 48 units; 0.01 ticks round to 0 and are raised to 1.
std::int64_t duration_units(double ticks) {
    const std::int64_t units = round_half_away(ticks * 32.0);
    return units < 1 ? 1 : units;
}

// 440 Hz gives the divisor 2711 and so sounds at about 440.13 Hz.
double sounding_pitch(int frequency_hz) {
    return kBaseClockHz / std::floor(kBaseClockHz / frequency_hz);
}

SteadyTime unit_time(SteadyTime run_start, std::int64_t units) {
    // Each end is taken from the run's start, so rounding never accumulates along a run.
    return run_start +
           std::chrono::duration_cast<SteadyTime::duration>(
               std::chrono::duration<double>(static_cast<double>(units) / kUnitsPerSecond));
}

void sleep_until(SteadyTime deadline, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // The predicate never holds, so only the deadline or a stop request ends the wait, not a
    // spurious wake-up.
    woken.wait_until(lock, stop, deadline, [] { return false; });
}

void SilentSink::begin_run() {
    start_ = std::chrono::steady_clock::now();
    run_end_ = start_;
}

void SilentSink::sound(double /*pitch_hz*/, std::int64_t end_unit, const std::stop_token& stop) {
    run_end_ = unit_time(start_, end_unit);
    sleep_until(run_end_, stop);
}

ToneQueue::ToneQueue(std::unique_ptr<ToneSink> sink) : sink_(std::move(sink)) {}

ToneQueue::~ToneQueue() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a waiter cannot test the flag and then miss the notification.
        stopping_ = true;
        waiting_.clear();
    }
    stop_.request_stop();
    changed_.notify_all();
    if (player_.joinable()) player_.join();
}

void ToneQueue::enqueue(const Tone& tone) {
    std::unique_lock lock(mutex_);
    if (waiting_.size() >= kToneQueueCapacity) {
        ++blocked_enqueuers_;
        changed_.wait(lock, [this] { return waiting_.size() < kToneQueueCapacity || stopping_; });
        --blocked_enqueuers_;
    }
    waiting_.push_back(tone);
    if (!player_.joinable()) start_player();
    changed_.notify_all();
}

void ToneQueue::start_player() {
    // The player must never take the main thread's signals (resize, break, termination).
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    // A new thread inherits its creator's signal mask, so the block must be in place before the
    // thread is made.
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    player_ = std::thread([this] { play(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void ToneQueue::wait_until_played() {
    std::unique_lock lock(mutex_);
    ++drain_waiters_;
    // The last tone leaves the queue before it sounds, so an empty queue alone does not mean
    // silence.
    changed_.wait(lock, [this] { return (waiting_.empty() && !sounding_) || stopping_; });
    --drain_waiters_;
}

ToneQueueState ToneQueue::state() const {
    std::lock_guard lock(mutex_);
    return ToneQueueState{waiting_.size(), blocked_enqueuers_, drain_waiters_};
}

void ToneQueue::play() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Sleeps here while nothing is queued: no polling, no CPU.
        changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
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
    std::int64_t end_unit = 0;
    while (next_tone_follows(lock)) {
        const Tone tone = waiting_.front();
        waiting_.pop_front();
        changed_.notify_all();
        // Ends add up along the run: tones of 1.5 and 2 ticks end at units 48 and 112.
        end_unit += duration_units(tone.duration_ticks);
        lock.unlock();
        sink_->sound(sounding_pitch(tone.frequency_hz), end_unit, stop_.get_token());
        lock.lock();
    }
    lock.unlock();
    sink_->end_run(stop_.get_token());
    lock.lock();
}

bool ToneQueue::next_tone_follows(std::unique_lock<std::mutex>& lock) {
    // With the queue empty, the run stays open until the time the sink reports, and a tone
    // arriving before then joins it. The wait tests its predicate first, so a tone queued while
    // the mutex was free is not missed.
    if (waiting_.empty() && !stopping_) {
        lock.unlock();
        const SteadyTime heard = sink_->played_out_at();
        lock.lock();
        changed_.wait_until(lock, heard, [this] { return !waiting_.empty() || stopping_; });
    }
    return !waiting_.empty() && !stopping_;
}

}  // namespace veldoran
