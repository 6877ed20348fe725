/*
 * Keeps one optional deadline under a lock and one thread that sleeps until it passes, then runs
 * the action; arm() replaces the deadline and wakes the thread to look again, and the destructor
 * waits for an action already running.
 */
#include "media/IdleTimer.h"

namespace media {

IdleTimer::IdleTimer(std::function<void()> action) : action_(std::move(action)) {}

IdleTimer::~IdleTimer() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        quitting_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void IdleTimer::arm(std::chrono::milliseconds delay) {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        deadline_ = Clock::now() + delay;
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
}

void IdleTimer::cancel() {
    // Nothing to wake: a sleeping thread that finds no deadline sleeps on.
    const std::lock_guard<std::mutex> hold(lock_);
    deadline_.reset();
}

void IdleTimer::run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!quitting_) {
        if (!deadline_) {
            wake_.wait(hold);
            continue;
        }
        if (Clock::now() < *deadline_) {
            wake_.wait_until(hold, *deadline_);
            continue;
        }
        // Cleared before the lock is released, so that a deadline armed while the action runs is
        // kept for the next turn.
        deadline_.reset();
        hold.unlock();
        action_();
        hold.lock();
    }
}

}  // namespace media
