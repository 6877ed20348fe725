#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace media {

// Runs an action once after a quiet spell, on a thread of its own that exists from the first
// arm() on and sleeps without waking while nothing is armed. The action runs without the
// timer's lock held and must check for itself that it is still wanted: a cancel() that comes
// while it is about to run does not stop it.
class IdleTimer {
  public:
    explicit IdleTimer(std::function<void()> action);
    ~IdleTimer();
    IdleTimer(const IdleTimer&) = delete;
    IdleTimer& operator=(const IdleTimer&) = delete;

    // The action runs `delay` from now, unless arm() or cancel() comes first.
    void arm(std::chrono::milliseconds delay);
    void cancel();

  private:
    using Clock = std::chrono::steady_clock;
    void run();

    const std::function<void()> action_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::optional<Clock::time_point> deadline_;
    bool quitting_ = false;
    std::thread thread_;
};

}  // namespace media
