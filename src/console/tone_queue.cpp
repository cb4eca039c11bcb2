#include "console/tone_queue.hpp"

#include <pthread.h>

#include <cmath>
#include <csignal>

namespace veldoran {

std::int64_t duration_units(double ticks) {
    const auto units = static_cast<std::int64_t>(std::llround(ticks * 32.0));
    return units < 1 ? 1 : units;
}

double sounding_pitch(int frequency_hz) {
    return kBaseClockHz / std::floor(kBaseClockHz / frequency_hz);
}

void SilentSink::begin_run() {
    start_ = std::chrono::steady_clock::now();
}

void SilentSink::sound(double /*pitch_hz*/, std::int64_t end_unit) {
    const auto end = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(end_unit / kUnitsPerSecond));
    std::this_thread::sleep_until(end);
}

ToneQueue::ToneQueue(std::unique_ptr<ToneSink> sink) : sink_(std::move(sink)) {
    // The player must never take the main thread's signals (resize, break, termination).
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    player_ = std::thread([this] { play(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ToneQueue::~ToneQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    player_.join();
}

void ToneQueue::enqueue(const Tone& tone) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.size() < kToneQueueCapacity || stopping_; });
    waiting_.push_back(tone);
    changed_.notify_all();
}

void ToneQueue::wait_until_played() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (waiting_.empty() && !sounding_) || stopping_; });
}

void ToneQueue::play() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
        if (stopping_) return;
        sounding_ = true;
        lock.unlock();
        sink_->begin_run();
        lock.lock();
        std::int64_t end_unit = 0;
        while (!waiting_.empty() && !stopping_) {
            const Tone tone = waiting_.front();
            waiting_.pop_front();
            changed_.notify_all();
            end_unit += duration_units(tone.duration_ticks);
            lock.unlock();
            sink_->sound(sounding_pitch(tone.frequency_hz), end_unit);
            lock.lock();
        }
        lock.unlock();
        sink_->end_run();
        lock.lock();
        sounding_ = false;
        changed_.notify_all();
    }
}

}  // namespace veldoran
