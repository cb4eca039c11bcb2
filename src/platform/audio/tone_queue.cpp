#include "platform/audio/tone_queue.hpp"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "console/rounding.hpp"

namespace veldoran {
namespace {

// How often the end's wait for the last tones asks whether it has been interrupted.
constexpr std::chrono::milliseconds kInterruptionCheck{20};

}  // namespace

std::int64_t duration_units(double ticks) {
    const std::int64_t units = round_half_away(ticks * 32.0);
    return units < 1 ? 1 : units;
}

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

ToneQueue::ToneQueue(std::unique_ptr<ToneSink> sink, ToneQueueOptions options)
    : sink_(std::move(sink)), options_(std::move(options)) {}

ToneQueue::~ToneQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    stop_.request_stop();
    changed_.notify_all();
    if (player_.joinable()) player_.join();
}

void ToneQueue::enqueue(const Tone& tone) {
    std::unique_lock lock(mutex_);
    if (!silent_ && !player_.joinable()) start_player();
    if (silent_) {
        enqueue_silently(lock, tone);
        return;
    }
    if (waiting_.size() >= kToneQueueCapacity) {
        ++blocked_enqueuers_;
        const bool room = wait_interruptibly(lock, SteadyTime::max(), [this] {
            return waiting_.size() < kToneQueueCapacity || stopping_;
        });
        --blocked_enqueuers_;
        // Interrupted: the program is about to end, and the tone with it.
        if (!room) return;
    }
    waiting_.push_back(tone);
    changed_.notify_all();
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

// Without a player the tones keep the timeline a silent sink would give them: a caller waits
// only when 32 tones wait behind the sounding one, and the end waits for the last one.
void ToneQueue::enqueue_silently(std::unique_lock<std::mutex>& lock, const Tone& tone) {
    const SteadyTime now = std::chrono::steady_clock::now();
    while (!silent_ends_.empty() && silent_ends_.front() <= now) silent_ends_.pop_front();
    if (silent_ends_.empty()) {
        silent_run_start_ = now;
        silent_run_units_ = 0;
    }
    if (silent_ends_.size() > kToneQueueCapacity) {
        const SteadyTime room_at = silent_ends_.front();
        const auto room = [room_at] { return std::chrono::steady_clock::now() >= room_at; };
        if (!wait_interruptibly(lock, room_at, room)) return;
        silent_ends_.pop_front();
    }
    silent_run_units_ += duration_units(tone.duration_ticks);
    silent_ends_.push_back(unit_time(silent_run_start_, silent_run_units_));
}

std::size_t ToneQueue::silent_tones_waiting() const {
    const SteadyTime now = std::chrono::steady_clock::now();
    const auto not_over = std::count_if(silent_ends_.begin(), silent_ends_.end(),
                                        [now](SteadyTime end) { return end > now; });
    return not_over > 0 ? static_cast<std::size_t>(not_over) - 1 : 0;  // one is sounding
}

bool ToneQueue::drained() const {
    if (silent_) {
        return silent_ends_.empty() || silent_ends_.back() <= std::chrono::steady_clock::now();
    }
    return (waiting_.empty() && !sounding_) || stopping_;
}

void ToneQueue::wait_until_played() {
    std::unique_lock lock(mutex_);
    ++drain_waiters_;
    const SteadyTime last_end =
        silent_ && !silent_ends_.empty() ? silent_ends_.back() : SteadyTime::max();
    wait_interruptibly(lock, last_end, [this] { return drained(); });
    --drain_waiters_;
}

// Until `done` holds (looked at again by `deadline` at the latest), or `interrupted` says the
// program is ending; false in that case.
bool ToneQueue::wait_interruptibly(std::unique_lock<std::mutex>& lock, SteadyTime deadline,
                                   const std::function<bool()>& done) {
    while (!done()) {
        SteadyTime until = deadline;
        if (options_.interrupted) {
            until = std::min(until, std::chrono::steady_clock::now() + kInterruptionCheck);
        }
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
    return ToneQueueState{silent_ ? silent_tones_waiting() : waiting_.size(), blocked_enqueuers_,
                          drain_waiters_};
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
    if (waiting_.empty() && !stopping_) {
        lock.unlock();
        const SteadyTime heard = sink_->played_out_at();
        lock.lock();
        changed_.wait_until(lock, heard, [this] { return !waiting_.empty() || stopping_; });
    }
    return !waiting_.empty() && !stopping_;
}

}  // namespace veldoran
