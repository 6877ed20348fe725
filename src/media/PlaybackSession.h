#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "media/RingBuffer.h"

namespace media {

class AudioOutput;
class AudioDecoder;

// One stretch of playback, from a play to a stop or to the end: a decoder thread fills the ring
// buffer, an output thread routes, scales and plays it. The GUI thread that owns the session
// talks to both threads only through the ring and atomics. While a session runs, the decoder and
// the output belong to its threads; stop() gives them back.
class PlaybackSession {
  public:
    // `heard` and `gainWord` are read for every block, so changes are heard at once. `onEnd`
    // is called on the output thread once everything was played to the end.
    PlaybackSession(AudioDecoder& decoder, AudioOutput& output, int rate,
                    const std::atomic<unsigned>& heard, const std::atomic<std::uint32_t>& gainWord,
                    std::function<void()> onEnd = {});
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    void start();
    // Silences the output at once and joins both threads.
    void stop();

    // Everything was played to the end.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // The output failed.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    // Frames heard since start(), interpolated to this moment; never more than were written.
    std::int64_t framesPlayed() const;
    // The frame number where the decoder met the end of the stream; -1 before that.
    std::int64_t endFrame() const { return endFrame_.load(std::memory_order_acquire); }

  private:
    // The output thread's latest word on the clock, readable without a lock (a sequence lock
    // over atomics): frames heard and written at a moment of the steady clock.
    class ClockSnapshot {
      public:
        void publish(std::int64_t played, std::int64_t written, std::int64_t nanoseconds);
        void read(std::int64_t& played, std::int64_t& written, std::int64_t& nanoseconds) const;

      private:
        std::atomic<std::uint32_t> sequence_{0};
        std::atomic<std::int64_t> played_{0};
        std::atomic<std::int64_t> written_{0};
        std::atomic<std::int64_t> nanoseconds_{0};
    };

    void decodeLoop();
    bool waitForRoom();
    void wakeDecoder();
    void outputLoop();
    void publishClock(std::int64_t written, std::int64_t latency);

    AudioDecoder& decoder_;
    AudioOutput& output_;
    const int rate_;
    const std::atomic<unsigned>& heard_;
    const std::atomic<std::uint32_t>& gainWord_;
    const std::function<void()> onEnd_;
    RingBuffer<float> ring_;
    const std::int64_t maxExtrapolationNs_;
    ClockSnapshot clock_;
    std::atomic<bool> stopping_{false};
    // The decoder sleeps on the doorbell while the ring is full; the output rings it.
    std::atomic<bool> decoderWaiting_{false};
    std::atomic<std::uint32_t> doorbell_{0};
    std::atomic<bool> decoderDone_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
    std::atomic<std::int64_t> endFrame_{-1};
    std::thread decoderThread_;
    std::thread outputThread_;
};

}  // namespace media
